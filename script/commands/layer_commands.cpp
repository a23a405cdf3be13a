// Group 2: layer and picture commands. Layers are 1-based.
#include "script/commands/command_table.h"

namespace tavok::commands {
namespace {

constexpr CommandInfo kLayer[] = {
    {0, "lay.load", "ns", "layer 1..311, picture name: load an image pack"},
    {1, "lay.pos", "nnn", "layer, x, y: position"},
    {2, "lay.visible", "nb", "layer, visible"},
    {3, "lay.source", "nnnnn", "layer, left, top, right, bottom: source rectangle"},
    {4, "lay.rotate", "nn", "layer, degrees"},
    {5, "lay.scale", "nnn", "layer, x percent, y percent"},
    {6, "lay.arc", "nn", "layer, arc percent: curve of moves"},
    {7, "lay.easing", "nn", "layer, easing percent"},
    {8, "lay.move", "nnnn", "layer, x, y, ms: move animation"},
    {9, "lay.source_anim", "nnnnnn", "layer, left, top, right, bottom, ms: source rectangle animation"},
    {10, "lay.rotate_anim", "nnn", "layer, degrees, ms: rotation animation"},
    {11, "lay.scale_anim", "nnnn", "layer, x percent, y percent, ms: scale animation"},
    {12, "lay.cells", "nnnnb", "layer, first, last, ms per cell, loop: cell animation"},
    {13, "lay.cell", "nn", "layer, cell: show a cell, stop the cell animation"},
    {14, "lay.opacity", "nn", "layer, percent"},
    {15, "lay.blur", "nn", "layer, percent"},
    {16, "lay.opacity_anim", "nnn", "layer, percent, ms: opacity animation"},
    {17, "lay.blur_anim", "nnn", "layer, percent, ms: blur animation"},
    {18, "lay.text", "nnnnns", "layer, x, y, size, colour 1..32, text: a text line on the layer"},
    {19, "lay.link", "nn", "layer 1..310, parent 1..310: follow the parent layer"},
    {20, "lay.mask", "nsnnnb", "layer 1..310, mask name, first, last, ms per cell, loop: mask animation"},
    {21, "lay.wave", "nnnn", "layer 1..310, phase, amplitude, speed"},
    {22, "lay.draw", "nsnnnn", "layer 1..310, picture name, x, y, x percent, y percent: draw into the layer"},
    {23, "lay.blend", "nb", "layer 1..310, mode: blend mode"},
};

}  // namespace

std::span<const CommandInfo> LayerCommands() { return kLayer; }

}  // namespace tavok::commands
