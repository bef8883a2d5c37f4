#pragma once

// Every table row carries its own name, so a failing row names itself. The templates sit in the
// including file's unnamed namespace, where its row types are, so that GoogleTest finds PrintTo
// by argument-dependent lookup.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace {

// The row of a function from one text to another.
struct TextToTextRow
{
    std::string_view name;
    std::string_view input;
    std::string_view output;
};

// A row prints as its name, not as a dump of its bytes.
template<typename Row>
    requires requires(const Row &row) { row.name; }
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name;
}

template<typename Row> std::string RowName(const testing::TestParamInfo<Row> &info)
{
    return std::string(info.param.name);
}

} // namespace
