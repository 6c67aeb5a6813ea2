// Sends SMS batches of 200 numbers to a fake messaging service on loopback through
// CSdkClient::SendSMS, then posts the same bodies with the curl program, one run per request,
// and prints both rates.
//   sandrel_send [batches=1000] [curl runs=200]
#include "FakeHttpServer.h"
#include "service-client/SdkClient.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Times two serial loops against one in-process HTTP server. The client's loop runs first because
// the bodies it sends, as the server recorded them, become the input of the curl loop. They go to
// temporary files before the second clock starts, so writing them does not count against curl,
// while starting a process for each request does. The exit status depends on failed sends alone,
// not on the rates.
extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Joins 200 consecutive numbers with commas: first = 200 gives 13800000200 to 13800000399. The sum
// needs 64 bits.
std::string Batch(int first)
{
    std::string list;
    for (int i = 0; i < 200; ++i)
        list += (i ? "," : "") + std::to_string(13800000000LL + first + i);
    return list;
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits for the child before returning, so requests never overlap. With -f an HTTP error status
// becomes a nonzero exit, and the empty Expect header stops curl from pausing for a 100-continue
// reply.
bool RunCurl(const std::string &url, const std::string &bodyFile)
{
    const std::string data = "@" + bodyFile;
    // execve-style argument lists must end in a null pointer; data and url must outlive the spawn
    // call.
    std::vector<const char *> args{"curl", "-s", "-o", "/dev/null", "-f", "-H", "Content-Type: text/html; charset=gbk", "-H", "Expect:",
                                   "--data-binary", data.c_str(), url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char *const *>(args.data()), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    const int batches = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int curlRuns = argc > 2 ? std::atoi(argv[2]) : 200;

    CFakeHttpServer service;
    service.SetDefault(HttpResponse{200, "<Result>0</Result><Reserve>0.08</Reserve>", {}});
    CSdkClient client;
    client.SetIP("127.0.0.1", service.Port());

    const std::string content = "Pelmark benchmark message";
    int failures = 0;
    const auto start = Clock::now();
    // Stepping by 200 keeps numbers from repeating between batches. Building each list is part of
    // the measured time.
    for (int i = 0; i < batches; ++i) {
        std::string price;
        std::uint32_t clientSeq = 0;
        if (client.SendSMS("BENCH", "pw", content, "", Batch(i * 200), "", 0, price, clientSeq) != 0)
            ++failures;
    }
    const double sdkSeconds = Seconds(start);

    const std::vector<HttpRequest> requests = service.Requests();
    const std::string folder = "/tmp/sandrel_send." + std::to_string(getpid());
    std::vector<std::string> files;
    std::system(("mkdir -p " + folder).c_str());
    // Fewer recorded requests than curlRuns means fewer curl runs.
    for (int i = 0; i < curlRuns && i < static_cast<int>(requests.size()); ++i) {
        files.push_back(folder + "/body" + std::to_string(i));
        std::ofstream(files.back(), std::ios::binary) << requests[i].Body;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(service.Port()) + "/sdk.cgi";
    int curlFailures = 0;
    const auto curlStart = Clock::now();
    for (const std::string &file : files)
        curlFailures += RunCurl(url, file) ? 0 : 1;
    const double curlSeconds = Seconds(curlStart);
    for (const std::string &file : files)
        std::remove(file.c_str());
    // Removing a directory succeeds only once it is empty, so the files go first.
    std::remove(folder.c_str());

    std::printf("CSdkClient::SendSMS: %d batches of 200 numbers in %.3f s: %.0f requests/s (%d failed)\n", batches,
                sdkSeconds, batches / sdkSeconds, failures);
    std::printf("curl, one run per request: %zu requests in %.3f s: %.0f requests/s (%d failed)\n", files.size(),
                curlSeconds, files.size() / curlSeconds, curlFailures);
    return failures == 0 && curlFailures == 0 ? 0 : 1;
}
