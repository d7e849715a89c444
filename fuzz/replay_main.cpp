// The replay driver of a fuzz target: its entry function run over inputs without libFuzzer,
// so the corpus replays in every build (with GCC, and under the sanitizers). Each argument is
// a file, or a directory whose files are replayed in name order. A fault the target finds
// aborts the driver; exit status 1 when an argument cannot be read or no input was found.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

bool inputsOf(const fs::path& argument, std::vector<fs::path>& inputs) {
  std::error_code error;
  if (fs::is_regular_file(argument, error)) {
    inputs.push_back(argument);
    return true;
  }
  if (!fs::is_directory(argument, error)) return false;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(argument, error))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::ranges::sort(files);
  inputs.insert(inputs.end(), files.begin(), files.end());
  return !error;
}

bool replay(const fs::path& input) {
  std::ifstream in(input, std::ios::binary);
  if (!in) return false;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (inputsOf(argv[i], inputs)) continue;
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
    return 1;
  }
  for (const fs::path& input : inputs) {
    if (replay(input)) continue;
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], input.c_str());
    return 1;
  }
  std::printf("%zu inputs replayed\n", inputs.size());
  return inputs.empty() ? 1 : 0;
}
