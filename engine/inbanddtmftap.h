#pragma once

#include "dtmfdetector.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct _MSFilter;
struct _AudioStream;

namespace Engine {

// Listens to the decoded audio of one call and finds DTMF tones in it.
// liblinphone detects RFC 2833 events and SIP INFO but not tones carried in
// the audio itself. The media graph of a running call must not be relinked
// (mediastreamer asserts on its own links when the call ends), so the
// call's decoder is left in place and only its process step is wrapped:
// after each step the listener reads the decoded blocks the decoder has
// just queued, without taking them. The wrapper runs on the media ticker
// thread; digits are handed over under a lock and taken by the main loop.
class InBandDtmfTap
{
public:
    InBandDtmfTap();
    ~InBandDtmfTap();
    InBandDtmfTap(const InBandDtmfTap &) = delete;
    InBandDtmfTap &operator=(const InBandDtmfTap &) = delete;

    // Starts listening behind the stream's decoder unless already doing
    // so. A restarted stream (new decoder) is followed.
    bool attach(_AudioStream *stream);
    std::string takeDigits();

    // Called by the wrapped decoder on the ticker thread.
    void listen(_MSFilter *decoder);

private:
    _MSFilter *m_decoder = nullptr;
    std::unique_ptr<DtmfDetector> m_detector;
    std::mutex m_lock;
    std::string m_digits;
};

} // namespace Engine
