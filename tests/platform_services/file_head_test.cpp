#include "platform/file_head.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/test_support.h"

namespace {

std::string Written(const std::string& path, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) text.push_back(static_cast<char>('a' + i % 26));
  std::ofstream(path, std::ios::binary) << text;
  return text;
}

}  // namespace

// The bound from both sides, across the 4096-byte reads it is made of.
TEST(FileHead, ReadsUpToItsLimitAndNoFurther) {
  TempBaseFolder base;
  const std::string path = base.path() + "/file";
  for (const size_t size : {size_t{0}, size_t{9999}, size_t{10000}, size_t{10001}}) {
    const std::string text = Written(path, size);
    EXPECT_EQ(ReadFileHead(path, 10000), text.substr(0, 10000)) << size;
  }
  EXPECT_EQ(ReadFileHead(path, 0), "");
  EXPECT_EQ(ReadFileHead(base.path() + "/missing", 10), "");
  EXPECT_EQ(ReadFileHead(base.path(), 10), "");  // a folder reads as nothing
}

// A /proc file comes in pieces; all of it up to the limit is read.
TEST(FileHead, ReadsAProcFileWhole) {
  const std::string maps = ReadFileHead("/proc/self/maps", 1 << 20);
  EXPECT_GT(maps.size(), 4096u);
  EXPECT_EQ(maps.back(), '\n');
}
