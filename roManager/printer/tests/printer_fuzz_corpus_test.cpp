// Tests roManager/printer/RoPrinterInfo.cpp against damaged stored records:
// seeds of our own making and every file of the fuzz target's corpus go
// through the target's entry. With BRASK_WRITE_SEEDS set the seeds are written
// into the corpus folder.
#include <gtest/gtest.h>

#include <cstring>

#include "FuzzCorpus.h"
#include "printer/RoPrinterInfo.h"

int FuzzPrinterInfo(const uint8_t* data, size_t size);

namespace printer_test {

constexpr const char* kCorpus = "roManager/printer/fuzz/corpus-printerinfo";

brask_test::FuzzBytes BytesOf(const PrinterInfo& p) {
  const auto* b = reinterpret_cast<const uint8_t*>(&p);
  return brask_test::FuzzBytes(b, b + sizeof p);
}

TEST(PrinterInfoCorpus, SeedsAndCorpusGoThroughTheDecoderWithoutFault) {
  CRoPrinterInfo sound;
  std::strcpy(sound.szDeviceName, "事務所のプリンタ");
  sound.iOrientation = 5;
  sound.iPaperSize = 9;
  sound.uDrawOption = 0x601F07;
  sound.nPrintWidthScale = 2;
  brask_test::FeedSeed(FuzzPrinterInfo, kCorpus, "sound.bin", BytesOf(sound));
  CRoPrinterInfo handles(sound);
  handles.hDevNames = 0x1234;
  handles.hDevMode = 0xFFFFFFFF;
  brask_test::FeedSeed(FuzzPrinterInfo, kCorpus, "stale-handles.bin", BytesOf(handles));
  CRoPrinterInfo unterminated(sound);
  std::memset(unterminated.szDeviceName, 'P', sizeof unterminated.szDeviceName);
  brask_test::FeedSeed(FuzzPrinterInfo, kCorpus, "unterminated-name.bin", BytesOf(unterminated));
  brask_test::FuzzBytes shortBlock = BytesOf(sound);
  shortBlock.resize(300);
  brask_test::FeedSeed(FuzzPrinterInfo, kCorpus, "cut-short.bin", shortBlock);
  brask_test::ReplayCorpus(FuzzPrinterInfo, kCorpus, 4);
}

}  // namespace printer_test
