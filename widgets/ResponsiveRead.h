#pragma once

#include "index/IndexTable.h"

#include <cstddef>
#include <filesystem>
#include <stdexcept>

// The application quit while a file was still being read; nothing of the read is used.
class ReadAbandoned : public std::runtime_error {
public:
    ReadAbandoned();
};

// Reads the file as the core's reader does, but on a thread of its own: should the read take
// longer than a moment (a pipe, a device, a slow file system), the window goes on repainting
// and answering its close button meanwhile, while the user's input waits.
std::size_t ReadIndexFileResponsively(const std::filesystem::path& fileName, artidx::IndexTable& table);
