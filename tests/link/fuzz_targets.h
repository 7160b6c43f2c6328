#pragma once
// Fuzz bodies for the analyzer link, shared by the libFuzzer targets and the
// corpus replay test. Each runs one input and returns "" or a description of
// the first property the result broke (no crash and no out-of-bounds access
// are the sanitizers' part).

#include <cstddef>
#include <cstdint>
#include <string>

namespace linkfuzz {

// Input: byte 0 analyzer index (mod 20); byte 1 options; bytes 2..5 the
// receive count, int32 little-endian, any value; then the received bytes (at
// most 8192 are taken). Options: bit 0 a master model is known; bit 1 a
// PC-driven run is active; bit 2 every profile table runs; bit 3 the same
// receive is parsed twice; bits 4..5 the master's model (KVR-M1 + value).
std::string CheckParseReplies(const std::uint8_t* data, std::size_t size);

// Input: byte 0 the model (KVR-M1 + value % 4); bytes 1..15 one log record
// (zero-padded); every following 8 bytes a real handed to each value encoder.
std::string CheckLogRecord(const std::uint8_t* data, std::size_t size);

}  // namespace linkfuzz
