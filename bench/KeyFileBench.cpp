// GLib's key file (which keeps comments) reading and writing back the shaped settings file, as the
// reference for the settings document. "--once <file>" does one read and write and ends, so that its
// peak memory can be taken from outside; "--empty" ends at once, for the memory of the bare process.
#include <benchmark/benchmark.h>
#include <cstring>
#include <glib.h>
#include <map>
#include <string>

#include "SettingsShape.h"

namespace {

bool ReadWrite(const char* fileName) {
    GKeyFile* file = g_key_file_new();
    GError* error = nullptr;
    bool ok = g_key_file_load_from_file(file, fileName, G_KEY_FILE_KEEP_COMMENTS, &error) &&
              g_key_file_save_to_file(file, fileName, &error);
    if (error)
        g_error_free(error);
    g_key_file_free(file);
    return ok;
}

std::string ShapedFile(int lines) {
    static std::map<int, std::string> files;
    auto it = files.find(lines);
    if (it != files.end())
        return it->second;
    gchar* dir = g_dir_make_tmp("keyfile-bench-XXXXXX", nullptr);
    const std::string name = std::string(dir) + "/settings-" + std::to_string(lines) + ".ini";
    g_free(dir);
    WriteTextFile(name, ShapedSettings(lines));
    return files[lines] = name;
}

void BM_KeyFileShaped(benchmark::State& state) {
    const std::string fileName = ShapedFile(int(state.range(0)));
    for (auto _ : state) {
        if (!ReadWrite(fileName.c_str()))
            state.SkipWithError("the key file could not be read or written");
    }
}

} // namespace

BENCHMARK(BM_KeyFileShaped)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--empty") == 0)
        return 0;
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0)
        return ReadWrite(argv[2]) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
