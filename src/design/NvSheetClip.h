// Moving rectangles of cells: from one place of a sheet to another (values, formats, colors, borders, frames,
// hints and merged areas), out to other programs as tab-separated text and as an HTML table, and in from
// them. Text and HTML from the clipboard are outside data: their size is bounded and a malformed table
// pastes what can be read.
#pragma once

#include <QString>

#include "platform/Types.h"

namespace nv {

class TNvSection;

// The most positions one paste writes; a larger rectangle raises ENvGridError and changes nothing.
constexpr int64_t NvMaxPasteCells = 250000;
// The most characters of clipboard text or HTML that a paste reads.
constexpr qsizetype NvMaxPasteChars = 8 * 1024 * 1024;

// The rectangle's values as shown, a tab between the cells of a row, CR LF after each row; a text with a
// tab, a line break or a quote is quoted as in CSV.
QString NvClipToText(TNvSection* Section, const TRect& Rect);
// The rectangle as an HTML table: values as shown, fonts, colors, alignment, borders and merged cells.
QString NvClipToHtml(TNvSection* Section, const TRect& Rect);
// Copies Source of From to the rectangle of the same size at At in Target (cut to Target's extent): the
// cells with their classes, values, formats, styles and hints, the colors, borders and frames of every
// position, and the merged areas that lie inside Source. What was at the target is replaced. With Cut, the
// source is cleared (cells, colors, borders, merged areas) before the target is written, so that an
// overlapping move keeps what it moves. The two rectangles may overlap and may lie in different sections.
// Returns the target rectangle written (empty when nothing was).
TRect NvCopyBlock(TNvSection* From, const TRect& Source, TNvSection* Target, TPoint At, bool Cut);
// Pastes tab-separated text at At (values typed as the CSV reader types them); returns the rectangle written.
TRect NvPasteText(const QString& Text, TNvSection* Target, TPoint At);
// Pastes the first table of an HTML fragment at At: values, bold, italic, underline, text and fill colors,
// horizontal alignment, and merged cells (colspan, rowspan). Empty when the fragment holds no table.
TRect NvPasteHtml(const QString& Html, TNvSection* Target, TPoint At);

}  // namespace nv
