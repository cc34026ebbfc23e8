#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace onefortwo {

// A fresh folder for one test, removed with everything in it at the end. Its path ends in
// the system's separator ('/', or '\' on Windows), so that a file name can be appended.
class TempDir {
 public:
  TempDir() {
#ifdef _WIN32
    // No mkdtemp on Windows: a random name, made with create_directory, which fails when
    // the name is taken.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const std::filesystem::path folder =
          base / ("onefortwo-test-" + std::to_string(random() % 1000000000ULL));
      std::error_code error;
      if (std::filesystem::create_directory(folder, error)) path_ = folder.string() + "\\";
    }
    if (path_.empty()) path_ = base.string();
#else
    char pattern[] = "/tmp/onefortwo-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    path_ = made ? std::string(made) + "/" : std::string("/tmp/");
#endif
  }
  ~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
    if (error) std::fprintf(stderr, "cannot remove %s: %s\n", path_.c_str(), error.message().c_str());
  }
  const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(path_ + name, std::ios::binary) << content;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  bool Exists(const std::string& name) const {
    std::error_code error;
    return std::filesystem::exists(path_ + name, error);
  }

 private:
  std::string path_;
};

}  // namespace onefortwo
