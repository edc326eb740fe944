/*
 * Walks the records after the 12-byte opening. Each record is a 4-byte type and length, then row,
 * column, XF and, for text, a length and bytes. The walk rebuilds the table row by row. Any failed
 * check is reported through gtest, and the cells read so far are returned.
 */
#pragma once
// Reads back the cells of a stream the writer produced, checking its shape on
// the way: BOF first, EOF last, cells in row order, BLANK with XF 23 for empty
// cells and LABEL with XF 0 for the others.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "export/xls_writer.h"

namespace lodexa::testing {

inline std::uint16_t Value16(const std::string& bytes, std::size_t at) {
    // The value is little-endian: for example, bytes 0x04 then 0x02 give 0x0204.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

inline CellTable BiffCells(const std::string& bytes) {
    CellTable cells;
    const std::string bof("\x09\x08\x08\x00\x00\x00\x10\x00\x00\x00\x00\x00", 12);
    const std::string eof("\x0A\x00\x00\x00", 4);
    // The whole opening is compared byte for byte, and the stream must end in the 4-byte closing
    // record.
    if (bytes.size() < 16 || bytes.compare(0, 12, bof) != 0 ||
        bytes.compare(bytes.size() - 4, 4, eof) != 0) {
        ADD_FAILURE() << "not framed by BOF and EOF";
        return cells;
    }
    std::size_t at = 12;
    // The loop stops once only the closing record is left.
    while (at + 4 < bytes.size()) {
        std::uint16_t type = Value16(bytes, at);
        std::size_t length = Value16(bytes, at + 2);
        std::size_t row = Value16(bytes, at + 4);
        std::size_t column = Value16(bytes, at + 6);
        std::uint16_t xf = Value16(bytes, at + 8);
        Text text;
        if (type == 0x0204) {
            std::size_t textLength = Value16(bytes, at + 10);
            EXPECT_EQ(xf, 0);
            EXPECT_GT(textLength, 0u) << "an empty text must be a BLANK record";
            // The length covers row, column, XF and text length, 8 bytes, plus the text. For
            // example, a 5-byte text gives 13.
            EXPECT_EQ(length, textLength + 8);
            text = bytes.substr(at + 12, textLength);
        } else if (type == 0x0201) {
            EXPECT_EQ(xf, 23);
            EXPECT_EQ(length, 6u);
        } else {
            ADD_FAILURE() << "unexpected record type " << type << " at " << at;
            return cells;
        }
        // A row index equal to the number of rows so far starts a new row. Any skipped row or
        // column fails the next check.
        if (row == cells.size()) cells.emplace_back();
        if (row + 1 != cells.size() || column != cells.back().size()) {
            ADD_FAILURE() << "cell " << row << "," << column << " out of order";
            return cells;
        }
        cells.back().push_back(text);
        at += 4 + length;
    }
    // The records must end exactly where the closing record begins.
    EXPECT_EQ(at + 4, bytes.size()) << "records overrun the EOF record";
    return cells;
}

}  // namespace lodexa::testing
