#pragma once
// Byte sources the sound readers decode from. Readers never touch files: the
// channel layer reads a whole sound file into memory and hands a view of it.
#include <cstdint>

namespace tavok {

class ILoader {
 public:
  virtual ~ILoader() = default;
  virtual int32_t Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual uint32_t GetSize() const = 0;
  // origin 0 from the start, 1 from the current position, 2 from the end;
  // returns the new position or -1.
  virtual int32_t Seek(int32_t offset, int32_t origin) = 0;
  virtual uint32_t Tell() const = 0;
  virtual uint32_t Read(void* dst, uint32_t bytes) = 0;
};

// A view of a memory block owned by someone else.
class CMemoryLoader final : public ILoader {
 public:
  CMemoryLoader(const void* data, uint32_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

  int32_t Close() override;
  bool IsOpen() const override { return data_ != nullptr; }
  uint32_t GetSize() const override { return size_; }
  int32_t Seek(int32_t offset, int32_t origin) override;
  uint32_t Tell() const override { return position_; }
  uint32_t Read(void* dst, uint32_t bytes) override;

 private:
  const uint8_t* data_;
  uint32_t position_ = 0;
  uint32_t size_;
};

}  // namespace tavok
