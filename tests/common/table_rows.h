#pragma once

// Every table row carries its own name, so a failing row names itself. The templates sit in the
// including file's unnamed namespace, where its row types are, so that GoogleTest finds PrintTo
// by argument-dependent lookup.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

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
