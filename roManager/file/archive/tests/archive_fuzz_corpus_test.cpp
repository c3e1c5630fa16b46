// Tests roManager/file/archive/AspHttp.cpp and RoUrlCache.cpp through the
// fuzz entry fuzz_http: seeds of an access list, response headers, a
// cache index and an upload reply, then every file of the target's corpus. With
// BRASK_WRITE_SEEDS set the seeds are written into the corpus folder.
#include <gtest/gtest.h>

#include <string>

#include "FuzzCorpus.h"
#include "base/roBase64.h"
#include "file/archive/RoUrlCache.h"

int FuzzHttp(const uint8_t* data, size_t size);

namespace {

constexpr const char* kCorpus = "roManager/file/archive/fuzz/corpus-http";

brask_test::FuzzBytes Tagged(char tag, const std::string& text) {
  return brask_test::BytesOf(std::string(1, tag) + text);
}

TEST(HttpCorpus, SeedsAndCorpusGoThroughTheReadersWithoutFault) {
  char line[128];
  B64_Encode(-1, reinterpret_cast<const unsigned char*>("\"www.example.com/dl/\" ; files"), line);
  brask_test::FeedSeed(FuzzHttp, kCorpus, "limits.txt", Tagged(0, std::string(line) + "\r\n=?\r\nAAAA\r\n"));
  brask_test::FeedSeed(FuzzHttp, kCorpus, "headers.txt",
                       Tagged(1,
                              "HTTP/1.1 302 Found\r\nLocation: ../x.zpw\r\nX-ASPErrorCode: 3\r\n"
                              "X-ASPErrorDescription: bad\r\nExpires: Wed, 21 Oct 2015 07:28:00 GMT\r\n\r\n"));
  std::vector<CRoUrlCache::Entry> entries(1);
  entries[0] = {"http://a_b/c", "dl_abc.zpw", 10, 1, 2, 3};
  brask_test::FeedSeed(FuzzHttp, kCorpus, "index.txt", Tagged(2, CRoUrlCache::FormatIndex(entries)));
  brask_test::FeedSeed(FuzzHttp, kCorpus, "reply.txt",
                       Tagged(3,
                              "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\n\r\n"
                              "<html><!--File-Transfer-Result x-status=0 x-size=0 x-url=/a--></html>"));
  brask_test::ReplayCorpus(FuzzHttp, kCorpus, 4);
}

}  // namespace
