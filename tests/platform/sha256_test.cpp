/*
 * Checks Sha256 against published digests, including the empty message and a million bytes, and
 * against OpenSSL's EVP digest at every length from 0 to 200 bytes. HexOf prints the 32-byte
 * digest in uppercase hex, as the table has it.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "platform/bytes.h"

namespace {

std::string HexOf(std::string_view data) {
  const std::array<uint8_t, 32> digest = Sha256(data);
  return UpperHex(ByteSpan(digest.data(), digest.size()));
}

TEST(Sha256, PublishedVectors) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
      {std::string(1000000, 'a'),
       "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
  };
  for (const auto& c : cases) EXPECT_EQ(HexOf(c.message), c.digest) << c.message.size() << " bytes";
}

// Every length around the one-block and two-block padding edges, and past
// a few blocks, against the crypto library's own digest.
TEST(Sha256, MatchesTheCryptoLibraryAtEveryPaddingEdge) {
  std::string message;
  // Lengths 0 to 200 cross the standard's padding edges: up to 55 bytes fit one block, 56 need
  // two, and 119 and 120 mark the next edge.
  for (int length = 0; length <= 200; ++length) {
    std::array<uint8_t, 32> expected{};
    unsigned int size = 0;
    ASSERT_EQ(
        EVP_Digest(message.data(), message.size(), expected.data(), &size, EVP_sha256(), nullptr),
        1);
    EXPECT_EQ(Sha256(message), expected) << length << " bytes";
    // Each new byte is length*37+11 cut to a char, so successive bytes differ instead of repeating
    // one value.
    message += static_cast<char>(length * 37 + 11);
  }
}

}  // namespace
