// Small helpers shared by the registry tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry_store.h"

inline std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opens a root of the current base folder, failing the test when it cannot.
inline std::shared_ptr<RegistryStore> OpenStore(RegistryRoot root) {
  std::string error;
  auto store = RegistryStore::Open(root, &error);
  EXPECT_NE(store, nullptr) << error;
  return store;
}
