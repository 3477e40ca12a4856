#pragma once

#include "index/Compare.h"
#include "index/IndexTable.h"

#include <QString>

#include <optional>

// A finished compare as the views show it: its result and the two tables it was made from,
// all owned by the window, which drops this view of them before it changes any.
struct ComparedTables {
    const artidx::Comparison* comparison = nullptr;
    const artidx::IndexTable* table1 = nullptr;
    const artidx::IndexTable* table2 = nullptr;

    explicit operator bool() const { return comparison != nullptr; }
    std::optional<artidx::DifferenceKind> KindAt(std::size_t slot) const;
    // Both files' records of the slot, for a tooltip; empty outside the tables.
    QString Details(std::size_t slot) const;
    // What differs in the slot, on one line.
    QString Change(std::size_t slot) const;
};
