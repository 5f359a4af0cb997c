#pragma once

// A range of the editor's text: a location and a length, both counted in UTF-16 code units.

#include <QtGlobal>

namespace Vellumory::Desktop::UI {

struct TextRange
{
    qsizetype Location = 0;
    qsizetype Length = 0;

    qsizetype End() const { return Location + Length; }

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

} // namespace Vellumory::Desktop::UI
