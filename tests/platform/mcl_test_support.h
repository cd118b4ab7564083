#pragma once

// Helpers of the conversion layer tests: pictures and a conversion driver that records its
// callbacks (tones, probes and tool runners are in support/media_tools.h).

#include "platform/mcl.h"
#include "support/media_tools.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumivex::test {

// A picture with a frame number drawn on it, so consecutive pictures differ.
inline QImage NumberedPicture(int width, int height, int n) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((n * 37) % 360, 200, 220));
    QPainter p(&img);
    p.fillRect(width / 8 + (n * 7) % (width / 2), height / 4, width / 4, height / 2, Qt::white);
    return img;
}

// One conversion with recorded callbacks.
struct ConvertJob {
    std::vector<std::string> pictures; // one entry per frame
    std::vector<QImage> inMemory;      // when set, entries are answered with these pictures instead
    std::map<int, std::shared_future<MclPicture>> pending; // entries answered with a picture being drawn
    std::vector<std::string> songs;
    std::optional<std::pair<int, int>> preset; // (preset, standard)
    int lines = 0;                             // MP4 lines
    std::string output;
    bool keepDuration = true;
    int abortAfter = -1;              // MclAbort inside the video function of this entry
    int errorAnswer = kMclAnswerSkip; // what the error callback stores
    std::function<void(const QImage&, int)> onFrame;
};

// A VCD job of `count` numbered 352 x 288 pictures, every entry answered from memory.
inline ConvertJob InMemoryVcdJob(int count, const std::string& output) {
    ConvertJob job;
    for (int n = 0; n < count; ++n)
        job.inMemory.push_back(NumberedPicture(352, 288, n));
    job.pictures.assign(size_t(count), "in memory");
    job.preset = std::make_pair(kMclPresetVcd, kMclStandardPal);
    job.output = output;
    return job;
}

struct ConvertRecord {
    int result = -1;
    int error = 0;
    std::string errorText;
    std::vector<std::string> events; // "vs k", "vf k", "as k", "af k", "p s", "e code"
    std::vector<int> statuses;
    std::vector<int> errors;
    std::int64_t frameCount = 0, sampleCount = 0;
};

inline ConvertRecord Convert(const ConvertJob& job) {
    ConvertRecord rec;
    const MclHandlePtr handle(MclCreate());
    const MclListPtr videoList(MclListCreate()), audioList(MclListCreate());
    const MclHandle h = handle.get();
    const MclList video = videoList.get(), audio = audioList.get();
    MclAssignVideoSource(h, [&](MclSource* s, int i) {
        rec.events.push_back("vs " + std::to_string(i));
        std::string name;
        if (!MclListGetName(video, i, name))
            MclSourceFinished(s);
        else if (const auto it = job.pending.find(i); it != job.pending.end())
            MclSourceSetPendingPicture(s, it->second);
        else if (!job.inMemory.empty())
            MclSourceSetPicture(s, job.inMemory[std::size_t(i) % job.inMemory.size()]);
        else
            MclSourceSetFile(s, name);
    });
    MclAssignVideoFunc(h, [&](MclHandle hh, const QImage& picture, int frame) {
        rec.events.push_back("vf " + std::to_string(frame));
        if (job.onFrame)
            job.onFrame(picture, frame);
        if (frame == job.abortAfter)
            MclAbort(hh);
    });
    MclAssignAudioSource(h, [&](MclSource* s, int i) {
        rec.events.push_back("as " + std::to_string(i));
        std::string name;
        if (MclListGetName(audio, i, name))
            MclSourceSetFile(s, name);
        else
            MclSourceFinished(s);
    });
    MclAssignAudioFunc(
        h, [&](MclHandle, int song, std::int64_t) { rec.events.push_back("af " + std::to_string(song)); });
    MclAssignProgress(
        h, [&](MclHandle, int status, std::int64_t, std::int64_t) { rec.statuses.push_back(status); });
    MclAssignError(h, [&](MclHandle, int code, int* answer) {
        rec.errors.push_back(code);
        *answer = job.errorAnswer;
    });
    for (const std::string& p : job.pictures)
        MclListAdd(video, p);
    for (const std::string& s : job.songs)
        MclListAdd(audio, s);
    rec.frameCount = MclListGetFrameCount(video);
    rec.sampleCount = MclListGetSampleCount(audio);
    if (job.preset)
        MclSetFormatPreset(h, job.preset->first, job.preset->second, job.lines);
    MclVideoSetKeepDuration(h, job.keepDuration);
    MclVideoSetFileName(h, job.output);
    MclAudioSetFileName(h, job.output);
    rec.result = MclConvert(h);
    rec.error = MclGetError(h);
    rec.errorText = MclGetErrorStr(h);
    return rec;
}

} // namespace lumivex::test
