#include "Files/CheckedWavReader.h"
#include "ScopedTempHome.h"
#include "WaveBytes.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>

// Crafted waves through the shared reader, each in a child process held to a
// time and an address-space budget: a decoder that spins or reserves what a
// chunk claims is stopped by the budget and fails the case, where in the test
// process it would hang the run or take the machine's memory.
namespace wav_read_bounds_test
{
using namespace vlm::files;
using namespace wavebytes;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true; // the sanitizers reserve terabytes of shadow
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Far more than a refusal or a read of a megabyte takes, far less than a
// decoder spinning through millions of claimed entries.
constexpr unsigned kSecondsBound = 10;
constexpr rlim_t kMoreBytesBound = 64u << 20;

rlim_t addressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key)
    {
        if (key == "VmSize:")
        {
            rlim_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// The answers of `work` (one a line, written as it goes), then how its child
// ended when that was not by finishing.
std::vector<std::string> answersWithinBounds(const std::function<void(const std::function<void(std::string)>&)>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {"no pipe"};
    const pid_t child = ::fork();
    if (child < 0)
        return {"no child"};
    if (child == 0)
    {
        ::close(channel[0]);
        ::alarm(kSecondsBound);
        const rlim_t inUse = addressSpaceInUse();
        if (!kSanitized && inUse > 0)
        {
            const rlimit limit{inUse + kMoreBytesBound, inUse + kMoreBytesBound};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        bool written = true;
        work([&](std::string answer) {
            answer += '\n';
            written =
                written && ::write(channel[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
        });
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    std::string text;
    char piece[256];
    for (ssize_t n; (n = ::read(channel[0], piece, sizeof piece)) > 0;)
        text.append(piece, static_cast<std::size_t>(n));
    ::close(channel[0]);
    std::vector<std::string> answers;
    for (std::size_t at = 0, next; (next = text.find('\n', at)) != std::string::npos; at = next + 1)
        answers.push_back(text.substr(at, next - at));
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        answers.push_back(WTERMSIG(status) == SIGALRM ? "still busy after the time bound"
                                                      : "killed by signal " + std::to_string(WTERMSIG(status)));
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        answers.push_back("the child failed");
    return answers;
}

struct Crafted
{
    std::string what;
    std::string bytes;
    std::string answer; // "frames N" when the wave reads, else a word of the refusal
};

// The claims of the metadata chunks a decoder fills in from the header alone.
const std::uint32_t kClaimedBytes = 100663300;
const std::string kClaimedPoints = le32(4194304);

std::vector<Crafted> craftedWaves()
{
    const std::vector<std::pair<std::string, std::string>> hostileBodies = {
        {"cue ", kClaimedPoints},
        {"LIST", "adtl"},
        {"smpl", std::string(28, '\0') + kClaimedPoints},
        {"bext", std::string(602, 'b')},
    };
    std::vector<Crafted> cases;
    for (const auto& [id, body] : hostileBodies)
        for (std::uint32_t before = 1; before <= 7; ++before)
            cases.push_back({"\"" + id + "\" header " + std::to_string(before) + " bytes before the RIFF end",
                             headerCutByTheRiffEnd(id, kClaimedBytes, body, before), "cut by the end"});

    // The same chunks honest and wholly inside still read.
    const std::vector<Chunk> honest = {
        {"cue ", le32(1) + std::string(24, '\0')},
        {"LIST", "adtl" + std::string("labl") + le32(8) + le32(1) + "abc" + '\0'},
        {"smpl", std::string(36, '\0')},
        {"bext", std::string(602, '\0')},
    };
    for (const Chunk& chunk : honest)
        cases.push_back({"\"" + chunk.id + "\" wholly inside", wave({format(), data16(2), chunk}), "frames 2"});

    // A megabyte, nearly all of it cue points.
    std::vector<Chunk> cues(15, Chunk{"cue ", le32(2730) + std::string(2730 * 24, '\0')});
    cues.insert(cues.begin(), format());
    cues.push_back(data16(1000));
    cases.push_back({"a megabyte of cue points", wave(cues), "frames 1000"});

    // A megabyte of empty label entries: headers to walk, and nothing else.
    std::string entries;
    for (int i = 0; i < 4000; ++i)
        entries += "none" + le32(0);
    std::vector<Chunk> lists(32, Chunk{"LIST", "adtl" + entries});
    lists.insert(lists.begin(), format());
    lists.push_back(data16(1000));
    cases.push_back({"a megabyte of label entries", wave(lists), "frames 1000"});
    return cases;
}

TEST(WavReadBounds, HeadersCutByTheRiffEndAreRefusedAndWholeChunksReadWithinBounds)
{
    ScopedTempHome home;
    const std::vector<Crafted> cases = craftedWaves();
    std::vector<std::string> paths;
    for (const Crafted& c : cases)
    {
        paths.push_back((home.path() / ("crafted" + std::to_string(paths.size()) + ".wav")).string());
        writeFile(paths.back(), c.bytes);
    }
    const std::vector<std::string> answers = answersWithinBounds([&](const auto& answer) {
        for (const std::string& path : paths)
        {
            WavRefusal refusal;
            const auto reader = openCheckedWavReader(juce::File(path), refusal);
            if (reader == nullptr)
            {
                answer("refused: " + refusal.reason);
                continue;
            }
            juce::AudioBuffer<float> samples(1, static_cast<int>(reader->lengthInSamples));
            std::string error;
            const bool read = readWavFrames(*reader, samples, 0, samples.getNumSamples(), error);
            answer(read ? "frames " + std::to_string(reader->lengthInSamples) : "not read: " + error);
        }
    });
    ASSERT_FALSE(answers.empty());
    ASSERT_EQ(answers.size(), cases.size())
        << "stopped at \"" << cases[std::min(answers.size(), cases.size()) - 1].what << "\": " << answers.back();
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_NE(answers[i].find(cases[i].answer), std::string::npos) << cases[i].what << ": " << answers[i];
}

TEST(WavReadBounds, TheDecoderSeesTheSamplesAndNoMetadata)
{
    ScopedTempHome home;
    const auto plain = home.path() / "plain.wav";
    const auto dressed = home.path() / "dressed.wav";
    writeFile(plain, wave({format(2, 44100, 24), {"data", std::string(6 * 700, '\x35')}}));
    writeFile(dressed, wave({{"JUNK", std::string(30, '\0')},
                             format(2, 44100, 24),
                             {"cue ", le32(1) + std::string(24, '\0')},
                             {"LIST", "adtl" + std::string("labl") + le32(8) + le32(1) + "abc" + '\0'},
                             {"data", std::string(6 * 700, '\x35')},
                             {"bext", std::string(602, 'b')}}));
    WavRefusal refusal;
    const auto plainReader = openCheckedWavReader(juce::File(plain.string()), refusal);
    const auto dressedReader = openCheckedWavReader(juce::File(dressed.string()), refusal);
    ASSERT_NE(plainReader, nullptr);
    ASSERT_NE(dressedReader, nullptr) << refusal.reason;
    EXPECT_EQ(dressedReader->metadataValues.size(), 0);
    juce::AudioBuffer<float> a(2, 700), b(2, 700);
    std::string error;
    ASSERT_TRUE(readWavFrames(*plainReader, a, 0, 700, error)) << error;
    ASSERT_TRUE(readWavFrames(*dressedReader, b, 0, 700, error)) << error;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 700; i += 99)
            EXPECT_EQ(b.getSample(channel, i), a.getSample(channel, i)) << channel << " " << i;
    EXPECT_NE(b.getSample(1, 699), 0.0f);
}
} // namespace wav_read_bounds_test
