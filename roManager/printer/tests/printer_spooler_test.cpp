// Tests the private spooler that the printer tests print through: a job sent
// to its queue reaches the queue's file byte for byte.
#include <gtest/gtest.h>
#include <cups/cups.h>

#include <string>

#include "CupsTestServer.h"

namespace printer_test {

class SpoolerFixtureTest : public brask_test::CupsTest {};

TEST_F(SpoolerFixtureTest, RawJobReachesTheQueueFile) {
  const std::string bytes = std::string("IN;SP1;PU0,0;PD100,100;\x00\xff", 26) + "\r\n";
  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, "q", "raw test", 0, nullptr);
  ASSERT_GT(job, 0) << cupsLastErrorString();
  ASSERT_EQ(cupsStartDocument(CUPS_HTTP_DEFAULT, "q", job, "raw test", CUPS_FORMAT_RAW, 1), HTTP_STATUS_CONTINUE);
  ASSERT_EQ(cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()), HTTP_STATUS_CONTINUE);
  ASSERT_EQ(cupsFinishDocument(CUPS_HTTP_DEFAULT, "q"), IPP_STATUS_OK) << cupsLastErrorString();
  EXPECT_EQ(brask_test::CupsTestServer::WaitForFile(cups_.OutputOf("q"), 10000), bytes);
}

TEST_F(SpoolerFixtureTest, AQueueOfAnotherNameIsSeparate) {
  std::string why;
  ASSERT_TRUE(cups_.AddQueue("plotter", &why)) << why;
  cups_dest_t* dests = nullptr;
  int n = cupsGetDests(&dests);
  int found = 0;
  for (int i = 0; i < n; ++i) found += std::string(dests[i].name) == "q" || std::string(dests[i].name) == "plotter";
  cupsFreeDests(n, dests);
  EXPECT_EQ(found, 2);
}

}  // namespace printer_test
