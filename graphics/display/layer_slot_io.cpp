/*
 * Converts layer records and draw requests to and from the fixed byte layout of saved games.
 * LayerFields and DrawRequestFields list the fields with their offsets once; given a RecordWriter
 * they store, given a RecordReader they load, so both directions share the same offsets. Moving or
 * resizing a field changes the format and breaks existing saves. Pointer fields keep their place
 * but carry no data, so a loaded layer still has the pack, surfaces and sprite it had before.
 */
#include "graphics/display/layer_slot_io.h"

#include <bit>
#include <cstring>

#include "common/bytes.h"

namespace tavok {

namespace {

// One field list serves both directions: the writer stores each field at its
// offset, the reader loads it from there.
struct RecordWriter {
  // Nothing here checks bounds; the fixed-size spans of the public functions ensure room for the
  // record.
  uint8_t* out;
  void I32(size_t off, int32_t v) { StoreU32(out + off, uint32_t(v)); }
  void U32(size_t off, uint32_t v) { StoreU32(out + off, v); }
  void U8(size_t off, uint8_t v) { out[off] = v; }
  // The exact bits are kept, low half first: 1.0 is 0x3FF0000000000000, so 0 goes to off and
  // 0x3FF00000 to off + 4.
  void F64(size_t off, double v) {
    uint64_t bits = std::bit_cast<uint64_t>(v);
    StoreU32(out + off, uint32_t(bits));
    StoreU32(out + off + 4, uint32_t(bits >> 32));
  }
  void Chars(size_t off, const LayerName& name) { std::memcpy(out + off, name.data(), name.size()); }
  void Rect(size_t off, const NxRect& r) { I32(off, r.left); I32(off + 4, r.top); I32(off + 8, r.right); I32(off + 12, r.bottom); }
  // An address means nothing in a later run, so its 4 bytes hold 0 and merely keep the following
  // offsets in place.
  void Pointer(size_t off) { StoreU32(out + off, 0); }
};

// Mirrors RecordWriter method for method, with references to fill instead of values. A field kind
// added to one must be added to the other, or the shared lists no longer compile.
struct RecordReader {
  const uint8_t* in;
  void I32(size_t off, int32_t& v) { v = LoadI32(in + off); }
  void U32(size_t off, uint32_t& v) { v = LoadU32(in + off); }
  void U8(size_t off, uint8_t& v) { v = in[off]; }
  void F64(size_t off, double& v) {
    uint64_t bits = uint64_t(LoadU32(in + off)) | (uint64_t(LoadU32(in + off + 4)) << 32);
    v = std::bit_cast<double>(bits);
  }
  void Chars(size_t off, LayerName& name) {
    std::memcpy(name.data(), in + off, name.size());
    name.back() = 0;  // a stored name always ends inside its field
  }
  void Rect(size_t off, NxRect& r) { I32(off, r.left); I32(off + 4, r.top); I32(off + 8, r.right); I32(off + 12, r.bottom); }
  // Leaves the live object alone: reading a record neither frees nor replaces it.
  void Pointer(size_t) {}
};

// Slot is a template parameter because the writer passes a const record and the reader a mutable
// one. The block takes 40 bytes, so one at 0x610 ends at 0x638, where the next field starts.
template <class IO, class Slot>
void ScalarAnimationFields(IO& io, size_t off, Slot& a) {
  io.I32(off, a.active);
  io.I32(off + 4, a.counter);
  io.F64(off + 8, a.start);
  io.F64(off + 16, a.target);
  io.I32(off + 24, a.frames);  // 4 bytes of padding follow
  io.F64(off + 32, a.delta);
}

template <class IO, class Slot>
void LayerFields(IO& io, Slot& s) {
  io.I32(0x000, s.group);
  io.Pointer(0x004);  // pack
  io.I32(0x008, s.cellCount);
  // 256 entries of 4 bytes fill 0x00C up to 0x40C, whatever cellCount says.
  for (size_t i = 0; i < kMaxLayerCells; ++i) io.U32(0x00C + 4 * i, s.cellOffsets[i]);
  io.Pointer(0x40C);  // surface
  io.Pointer(0x410);  // sprite
  io.I32(0x414, s.reloadPending);
  io.Chars(0x418, s.name);
  io.I32(0x458, s.cellSet);
  io.I32(0x45C, s.cell);
  io.I32(0x460, s.positionSet);
  io.I32(0x464, s.x);
  io.I32(0x468, s.y);
  io.I32(0x46C, s.visibleSet);
  io.I32(0x470, s.visible);
  io.I32(0x474, s.sourceRectSet);
  io.Rect(0x478, s.sourceRect);
  io.I32(0x488, s.rotationSet);
  // Doubles sit at multiples of 8, so the 4 bytes at 0x48C are a gap. The same happens after other
  // 4-byte fields that precede a double.
  io.F64(0x490, s.rotation);
  io.I32(0x498, s.scaleSet);
  io.F64(0x4A0, s.scaleX);
  io.F64(0x4A8, s.scaleY);
  io.I32(0x4B0, s.opacitySet);
  io.F64(0x4B8, s.opacity);
  io.I32(0x4C0, s.blurSet);
  io.F64(0x4C8, s.blur);
  io.I32(0x4D0, s.textSet);
  io.I32(0x4D4, s.textX);
  io.I32(0x4D8, s.textY);
  io.I32(0x4DC, s.textSize);
  io.I32(0x4E0, s.textColour);
  io.I32(0x4E4, s.textShadow);
  io.Chars(0x4E8, s.text);
  io.I32(0x528, s.linked);
  io.I32(0x52C, s.parent);
  io.I32(0x530, s.maskActive);
  io.Chars(0x534, s.maskName);
  io.Pointer(0x574);  // mask surface
  io.I32(0x578, s.maskCell);
  io.I32(0x57C, s.maskCounter);
  io.I32(0x580, s.maskFirst);
  io.I32(0x584, s.maskLast);
  io.I32(0x588, s.maskFramesPerStep);
  io.I32(0x58C, s.maskLoop);
  io.I32(0x590, s.waveSet);
  io.I32(0x594, s.wavePhase);
  io.I32(0x598, s.waveAmplitude);
  io.I32(0x59C, s.waveSpeed);
  io.F64(0x5A0, s.arc);
  io.F64(0x5A8, s.easing);
  io.I32(0x5B0, s.moveActive);
  io.I32(0x5B4, s.moveCounter);
  io.I32(0x5B8, s.moveStartX);
  io.I32(0x5BC, s.moveStartY);
  io.I32(0x5C0, s.moveTargetX);
  io.I32(0x5C4, s.moveTargetY);
  io.I32(0x5C8, s.moveFrames);
  io.I32(0x5CC, s.moveDeltaX);
  io.I32(0x5D0, s.moveDeltaY);
  io.I32(0x5D4, s.rectActive);
  io.I32(0x5D8, s.rectCounter);
  io.Rect(0x5DC, s.rectStart);
  io.Rect(0x5EC, s.rectTarget);
  io.I32(0x5FC, s.rectFrames);
  // A rectangle takes 16 bytes, so this one ends at 0x610, where the rotation block begins.
  io.Rect(0x600, s.rectDelta);
  ScalarAnimationFields(io, 0x610, s.rotate);
  io.I32(0x638, s.scaleActive);
  io.I32(0x63C, s.scaleCounter);
  io.F64(0x640, s.scaleStartX);
  io.F64(0x648, s.scaleStartY);
  io.F64(0x650, s.scaleTargetX);
  io.F64(0x658, s.scaleTargetY);
  io.I32(0x660, s.scaleFrames);
  io.F64(0x668, s.scaleDeltaX);
  io.F64(0x670, s.scaleDeltaY);
  ScalarAnimationFields(io, 0x678, s.fade);
  ScalarAnimationFields(io, 0x6A0, s.blurAnim);
  io.I32(0x6C8, s.cellAnimActive);
  io.I32(0x6CC, s.cellAnimCounter);
  io.I32(0x6D0, s.cellAnimFirst);
  io.I32(0x6D4, s.cellAnimLast);
  io.I32(0x6D8, s.cellAnimFramesPerStep);
  io.I32(0x6DC, s.cellAnimLoop);
  io.I32(0x6E0, s.blendModeSet);
  io.U8(0x6E4, s.blendMode);  // 3 bytes of padding end the record at 0x6E8
}

template <class IO, class Request>
void DrawRequestFields(IO& io, Request& r) {
  io.I32(0, r.layer);
  // A free entry has an empty name, and since the name is copied whole, it is still free after
  // loading.
  io.Chars(4, r.name);
  io.I32(68, r.x);
  io.I32(72, r.y);
  io.I32(76, r.scaleX);
  io.I32(80, r.scaleY);
}

}  // namespace

void SerializeLayerSlot(const LayerSlot& slot, std::span<uint8_t, kLayerSlotRecordSize> out) {
  // Must come before the fields are written. It also makes equal layers give equal bytes, as the
  // gaps never hold leftovers from the buffer.
  std::memset(out.data(), 0, out.size());  // padding bytes are 0
  RecordWriter io{out.data()};
  LayerFields(io, slot);
}

void DeserializeLayerSlot(std::span<const uint8_t, kLayerSlotRecordSize> in, LayerSlot& slot) {
  RecordReader io{in.data()};
  LayerFields(io, slot);
}

void SerializeDrawRequest(const DrawRequest& request, std::span<uint8_t, kDrawRequestRecordSize> out) {
  // Needs no clearing first: the fields follow each other without gaps from 0 to 84, with the name
  // filling 4 to 68.
  RecordWriter io{out.data()};
  DrawRequestFields(io, request);
}

void DeserializeDrawRequest(std::span<const uint8_t, kDrawRequestRecordSize> in, DrawRequest& request) {
  RecordReader io{in.data()};
  DrawRequestFields(io, request);
}

}  // namespace tavok
