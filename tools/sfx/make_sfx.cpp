// Writes the game's short sound effects as 16-bit mono WAV files (22050 Hz) into the given folder.
// Build and run by hand: g++ -std=c++20 -O2 make_sfx.cpp -o make_sfx && ./make_sfx ../../content/audio
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Samples per second, used both to render and in the WAV header; the two must agree or pitch and
// length change on playback.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Note {
    double frequency;  // Hz; 0 = rest
    double seconds;
};

// A sine-and-overtone tone per note with a short attack and exponential decay.
std::vector<float> Render(const std::vector<Note>& notes, double decay, double brightness) {
    std::vector<float> out;
    for (const auto& n : notes) {
        // The fraction is dropped: 0.05 s gives 1102 samples, not 1102.5.
        const int count = static_cast<int>(n.seconds * kRate);
        for (int i = 0; i < count; ++i) {
            // Time restarts at zero for each note, and with it the phase, attack and decay.
            const double t = static_cast<double>(i) / kRate;
            // The gain climbs from 0 to 1 over 4 ms, about 88 samples, so a note does not start
            // with a jump.
            const double attack = std::min(1.0, t / 0.004);
            const double env = attack * std::exp(-t * decay);
            double s = 0.0;
            // A rest skips the sines but still appends zero samples, so it keeps its length.
            if (n.frequency > 0) {
                s = std::sin(2 * kPi * n.frequency * t) + brightness * std::sin(4 * kPi * n.frequency * t);
                // Dividing by the summed weights keeps the mix within -1 to 1 for a non-negative
                // brightness; the 0.6 below then leaves headroom.
                s /= 1.0 + brightness;
            }
            out.push_back(static_cast<float>(0.6 * env * s));
        }
    }
    return out;
}

// WAV numbers are little-endian; shifting out the lowest byte first gives that order on any host.
void Put32(std::ofstream& f, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::ofstream& f, std::uint16_t v) {
    f.put(static_cast<char>(v & 0xff));
    f.put(static_cast<char>(v >> 8));
}

bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. With 1102 samples the data is 2204 bytes and this field 2240.
    Put32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, kRate);
    // Bytes per second, then below it bytes per sample frame and bits per sample; all three follow
    // from 16-bit mono and must change together.
    Put32(f, kRate * 2);
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, dataBytes);
    for (float s : samples) {
        const double c = std::clamp(static_cast<double>(s), -1.0, 1.0);
        // Scaling by 32767 keeps both ends in range after the clamp. The cast to unsigned keeps
        // the two's complement bits: -1.0 becomes -32767, written as 0x8001.
        Put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767))));
    }
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sfx <output folder>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // Creates missing parent folders and accepts an existing one; on failure this overload throws.
    std::filesystem::create_directories(dir);
    struct Clip {
        const char* file;
        std::vector<float> samples;
    };
    // Arguments after the notes are decay per second and overtone weight. A decay of 90 takes the
    // 0.04 s click down to about 3% by its end, while 6 lets the last note of win.wav ring.
    const Clip clips[] = {
        {"click.wav", Render({{1400, 0.04}}, 90, 0.3)},
        {"correct.wav", Render({{660, 0.08}, {880, 0.14}}, 18, 0.2)},
        {"incorrect.wav", Render({{220, 0.10}, {180, 0.16}}, 12, 0.6)},
        {"group_merge.wav", Render({{523, 0.07}, {659, 0.07}, {784, 0.16}}, 14, 0.25)},
        {"win.wav", Render({{523, 0.12}, {659, 0.12}, {784, 0.12}, {1047, 0.35}}, 6, 0.2)},
        {"fail.wav", Render({{392, 0.15}, {330, 0.15}, {262, 0.35}}, 5, 0.4)},
        {"picture_open.wav", Render({{988, 0.06}, {1319, 0.18}}, 16, 0.1)},
        {"toggle.wav", Render({{900, 0.05}}, 60, 0.2)},
    };
    // Existing files are overwritten; the first failure ends the run and leaves the clips already
    // written in place.
    for (const auto& c : clips) {
        if (!WriteWav(dir / c.file, c.samples)) {
            std::fprintf(stderr, "cannot write %s\n", (dir / c.file).string().c_str());
            return 1;
        }
    }
    return 0;
}
