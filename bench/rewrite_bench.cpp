// Rewrite speed and memory on a generated model script of about 100 MB (2 million vertex lines),
// and the model reader's beside it: reading the structure should take about as long as the
// rewrite, in at most three times the file's size.
//
//   vantexer-bench [--vertex-lines=N] [benchmark flags]
//   vantexer-bench [--vertex-lines=N] --write-model=PATH   (only writes the model, e.g. to time
//                                                          vantexer-cli on it)
//
// EndToEnd runs each rewrite (load, map, backup, save) in a fresh process, as the command line
// does, and reports that process's peak memory against the file size; ReadEndToEnd does the same
// for loading the lines and reading the model. CopySync beside them is `cp` of the same file
// followed by `sync` of the copy: the same bytes read and made durable, the floor that a rewrite
// is measured against (times_cp_sync).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "mapping/kvVantex.h"
#include "mapping/model_file.h"
#include "mapping/model_stream.h"
#include "model/model.h"
#include "model/model_projection.h"
#include "model/model_scope.h"
#include "rewrite/model_rewrite.h"
#include "rewrite/scoped_rewrite.h"

extern char** environ;

namespace vantexer {
namespace {

namespace fs = std::filesystem;

std::size_t g_vertex_lines = 2'000'000;
std::string g_self;  // this program, for the child processes
fs::path g_folder;
fs::path g_model;
std::size_t g_model_bytes = 0;

// A model as modellers write them: protos of a few hundred vertices, indented, most vertices
// with an old uv pair and a "#n" id, some with prelight, some bare; faces and materials between.
std::string GenerateModel(std::size_t vertex_lines) {
  std::string model = "modelbegin\nclumpbegin\n";
  model.reserve(vertex_lines * 52);
  std::uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(seed >> 33);
  };
  auto coordinate = [&next] { return static_cast<double>(next() % 4000000) / 1e6 - 2.0; };
  char line[160];
  std::size_t written = 0;
  for (int proto = 0; written < vertex_lines; ++proto) {
    std::snprintf(line, sizeof line, "  protobegin part%d\n    color 0.5 0.4 0.3\n", proto);
    model += line;
    std::snprintf(line, sizeof line, "    texture bark%d mask barkm\n", proto % 7);
    model += line;
    const std::size_t count = std::min<std::size_t>(400, vertex_lines - written);
    for (std::size_t i = 1; i <= count; ++i) {
      const double x = coordinate(), y = coordinate(), z = coordinate();
      const std::uint32_t kind = next() % 10;
      if (kind < 7) {
        std::snprintf(line, sizeof line, "    Vertex %.5f %.5f %.5f UV %.4f %.4f #%zu\n", x, y, z,
                      static_cast<double>(next() % 10000) / 1e4,
                      static_cast<double>(next() % 10000) / 1e4, i);
      } else if (kind < 8) {
        std::snprintf(line, sizeof line, "\tvertex %.4f %.4f %.4f uv 0 1 prelight 1 1 1\n", x, y,
                      z);
      } else {
        std::snprintf(line, sizeof line, "    Vertex %.3f %.3f %.3f\n", x, y, z);
      }
      model += line;
    }
    for (std::size_t i = 1; i + 3 <= count; i += 4) {
      std::snprintf(line, sizeof line, "    quad %zu %zu %zu %zu tag 100\n", i, i + 1, i + 2,
                    i + 3);
      model += line;
    }
    model += "  protoend\n";
    written += count;
  }
  model += "clumpend\nmodelend\n";
  return model;
}

void PrepareModel() {
  g_folder = fs::temp_directory_path() / ("vantexer-bench-" + std::to_string(::getpid()));
  fs::create_directories(g_folder);
  g_model = g_folder / "model.rwx";
  const std::string model = GenerateModel(g_vertex_lines);
  std::ofstream(g_model, std::ios::binary) << model;
  g_model_bytes = model.size();
  std::fprintf(stderr, "generated %s: %zu bytes, %zu vertex lines\n", g_model.c_str(),
               g_model_bytes, g_vertex_lines);
}

double Megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

void BM_LoadLines(benchmark::State& state) {
  for (auto _ : state) {
    LineList lines = LoadLines(g_model.string());
    benchmark::DoNotOptimize(lines.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_model_bytes));
}

void BM_MapUV(benchmark::State& state) {
  const LineList in = LoadLines(g_model.string());
  LineList out;
  TkvVantexer mapper;
  for (auto _ : state) {
    mapper.MapUV(in, out, 0, 1, 0, 1, 1, 2, 3, 33, false, false, false, false, false, "");
    benchmark::DoNotOptimize(out.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_model_bytes));
}

void BM_ReadModel(benchmark::State& state) {
  const LineList in = LoadLines(g_model.string());
  for (auto _ : state) {
    const Model model = ReadModel(in);
    benchmark::DoNotOptimize(model.faces.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_model_bytes));
}

// A run in a scope (one texture of seven): the model read, the scope resolved and its lines
// rewritten, through the rewrite layer (`ScopedRewrite`) beside MapUV given the same selection
// (`MapUVSelection`, how the scope ran before it moved onto the layer).
MapParameters BarkScope() {
  MapParameters params;
  params.AxisX = 1, params.AxisY = 2, params.AxisZ = 3, params.AngleDeg = 33;
  params.scope.texture = "bark3";
  return params;
}

void BM_ScopedRewrite(benchmark::State& state) {
  const LineList in = LoadLines(g_model.string());
  const MapParameters params = BarkScope();
  for (auto _ : state) {
    const ScopedRewrite rewrite = RewriteInScope(in, params, LineEndRule::kKeep);
    benchmark::DoNotOptimize(rewrite.output.lines.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_model_bytes));
}

void BM_MapUVSelection(benchmark::State& state) {
  const LineList in = LoadLines(g_model.string());
  const MapParameters params = BarkScope();
  LineList out;
  TkvVantexer mapper;
  for (auto _ : state) {
    const ScopeSelection selection = SelectScope(ReadModel(in), params.scope);
    mapper.MapUV(in, out, params, {}, &selection.lines);
    benchmark::DoNotOptimize(out.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_model_bytes));
}

// One projection of a whole model of 100,000 vertex lines under each kind: what the model
// preview recomputes when a choice changes (`--vertex-lines` does not change it).
void BM_ProjectModel(benchmark::State& state) {
  const LineList in = LineList::FromBytes(GenerateModel(100'000));
  const Model model = ReadModel(in);
  MapParameters params;
  params.projection.kind = static_cast<ProjectionKind>(state.range(0));
  for (auto _ : state) {
    const ModelProjection projection = ProjectModel(in, model, params);
    benchmark::DoNotOptimize(projection.corner_uv.data());
  }
  state.SetLabel(params.projection.kind == ProjectionKind::kPlanar
                     ? "planar"
                     : std::string(KindRow(params.projection.kind).name));
}

void BM_SaveLines(benchmark::State& state) {
  const LineList lines = LoadLines(g_model.string());
  const std::string path = (g_folder / "saved.rwx").string();
  for (auto _ : state) SaveLines(path, lines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_model_bytes));
  fs::remove(path);
}

// Runs a program found on the PATH and waits for it; false unless it exits with status 0.
bool RunProgram(std::initializer_list<const char*> args) {
  std::vector<char*> argv;
  for (const char* arg : args) argv.push_back(const_cast<char*>(arg));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The fastest `cp` + `sync` of the model seen so far in this run, in seconds.
double g_copy_sync_seconds = 0;

void BM_CopySync(benchmark::State& state) {
  const std::string copy = (g_folder / "copy.rwx").string();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunProgram({"cp", g_model.c_str(), copy.c_str()}) || !RunProgram({"sync", copy.c_str()})) {
      state.SkipWithError("cp or sync failed");
      break;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (g_copy_sync_seconds == 0 || seconds < g_copy_sync_seconds) g_copy_sync_seconds = seconds;
    state.PauseTiming();
    fs::remove(copy);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_model_bytes));
  state.counters["file_MB"] = Megabytes(static_cast<double>(g_model_bytes));
}

struct ChildUsage {
  std::size_t peak_bytes = 0;
  double cpu_seconds = 0;  // user and system time
};

// One rewrite (or read) in a child process: `flag` is "--rewrite-child=ROAD:" with ROAD "lines"
// or "stream", or "--read-child=".
ChildUsage RunChild(const fs::path& model, const std::string& flag) {
  const std::string arg = flag + model.string();
  char* const argv[] = {g_self.data(), const_cast<char*>(arg.c_str()), nullptr};
  // The child writes its own peak to this pipe: the kernel's ru_maxrss of a spawned child also
  // counts the parent's memory it shared before exec.
  int peak_pipe[2];
  if (pipe(peak_pipe) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, peak_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, peak_pipe[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, g_self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(peak_pipe[1]);
  if (spawned != 0) {
    std::fprintf(stderr, "cannot start %s\n", g_self.c_str());
    std::exit(1);
  }
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = read(peak_pipe[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(peak_pipe[0]);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the child process failed\n");
    std::exit(1);
  }
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return {static_cast<std::size_t>(std::strtoull(report.c_str(), nullptr, 10)) * 1024,
          seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// The high-water mark of this process's resident memory in kilobytes (VmHWM), printed by a child
// for its parent.
void PrintPeakKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) {
      std::printf("%llu\n", std::strtoull(line.c_str() + 6, nullptr, 10));
      return;
    }
  }
}

// Wall time is what a user waits for; the child's processor time shows what the rewrite costs
// when the machine is shared with other work. Each run works on a fresh copy of the model that
// is already on the disk, so that a rewrite flushes only its own writes.
void EndToEnd(benchmark::State& state, const std::string& flag) {
  const fs::path work = g_folder / "work.rwx";
  std::size_t peak = 0;
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    fs::copy_file(g_model, work, fs::copy_options::overwrite_existing);
    // No backup of an earlier run, as `cp` has no copy to replace: freeing the blocks of an old
    // backup of this size would add about 40 ms to the rewrite.
    fs::remove(g_folder / "work.bak");
    RunProgram({"sync", work.c_str()});
    const auto start = std::chrono::steady_clock::now();
    const ChildUsage usage = RunChild(work, flag);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    wall += seconds;
    peak = std::max(peak, usage.peak_bytes);
    cpu += usage.cpu_seconds;
  }
  const double runs = static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_model_bytes));
  state.counters["file_MB"] = Megabytes(static_cast<double>(g_model_bytes));
  state.counters["cpu_MB_per_s"] = Megabytes(static_cast<double>(g_model_bytes)) * runs / cpu;
  state.counters["peak_MB"] = Megabytes(static_cast<double>(peak));
  state.counters["peak_per_file"] = static_cast<double>(peak) / static_cast<double>(g_model_bytes);
  if (g_copy_sync_seconds > 0 && flag.starts_with("--rewrite")) {
    state.counters["times_cp_sync"] = wall / runs / g_copy_sync_seconds;
  }
  fs::remove(work);
  fs::remove(g_folder / "work.bak");
}

void BM_ReadEndToEnd(benchmark::State& state) { EndToEnd(state, "--read-child="); }

BENCHMARK(BM_LoadLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MapUV)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadModel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScopedRewrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MapUVSelection)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProjectModel)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
// cp + sync first: the rewrites are measured against it.
BENCHMARK(BM_CopySync)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(EndToEnd, lines, std::string("--rewrite-child=lines:"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
// The command line's road, on every core and on one.
// Box mapping of the same file through the model reader and the line edits.
BENCHMARK_CAPTURE(EndToEnd, box, std::string("--rewrite-child=box:"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK_CAPTURE(EndToEnd, stream, std::string("--rewrite-child=stream:"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK_CAPTURE(EndToEnd, stream_one_thread, std::string("--rewrite-child=stream1:"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK(BM_ReadEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
}  // namespace vantexer

int main(int argc, char** argv) {
  using namespace vantexer;
  if (argc == 2 && std::strncmp(argv[1], "--rewrite-child=", 16) == 0) {
    // The command line's rewrite: every line keeps its break.
    const std::string_view arg = argv[1] + 16;
    const std::string_view road = arg.substr(0, arg.find(':'));
    const std::string path(arg.substr(road.size() + 1));
    MapParameters params;
    params.AxisX = 1;
    params.AxisY = 2;
    params.AxisZ = 3;
    params.AngleDeg = 33;
    const RewriteRules rules{LineEndRule::kKeep, BackupRule::kReplace};
    if (road == "lines") {
      TkvVantexer mapper;
      LineList in, out;
      RewriteModelScript(path, mapper, in, out, params, rules);
    } else if (road == "box") {
      // The whole-model road: the model read, projected face by face, shared lines split.
      params.projection.kind = ProjectionKind::kBox;
      ModelRewrite rewrite;
      {
        const LineList in = LoadLines(path);
        rewrite = RewriteModelLines(in, params, LineEndRule::kKeep);
      }
      ReplaceModelScript(path, rules, [&](FileSystemOps& fs, int file) {
        return WriteLines(fs, file, rewrite.output.lines, rewrite.output.ends);
      });
    } else {
      StreamOptions options;
      if (road == "stream1") options.threads = 1;
      StreamModelScript(path, params, rules, {}, FileSystemOps::Real(), options);
    }
    PrintPeakKilobytes();
    return 0;
  }
  if (argc == 2 && std::strncmp(argv[1], "--read-child=", 13) == 0) {
    const LineList lines = LoadLines(argv[1] + 13);
    const Model model = ReadModel(lines);
    PrintPeakKilobytes();
    return model.vertices.empty() ? 1 : 0;
  }
  g_self = fs::canonical("/proc/self/exe").string();
  int kept = 1;
  const char* write_model = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--vertex-lines=", 15) == 0) {
      g_vertex_lines = std::strtoull(argv[i] + 15, nullptr, 10);
    } else if (std::strncmp(argv[i], "--write-model=", 14) == 0) {
      write_model = argv[i] + 14;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (write_model) {
    std::ofstream(write_model, std::ios::binary) << GenerateModel(g_vertex_lines);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrepareModel();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g_folder);
  return 0;
}
