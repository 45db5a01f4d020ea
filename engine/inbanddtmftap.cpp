/*
 * Wraps a call's audio decoder so that each of its process steps is followed by a DTMF scan of the
 * blocks it has just queued. attach points the decoder at a copy of its description whose process
 * is wrappedProcess, and records this tap against the decoder. On the ticker thread,
 * wrappedProcess looks both up under registryLock, runs the original step, then calls listen.
 * Digits accumulate in m_digits under m_lock until takeDigits empties them, and the destructor
 * removes the tap's registry entries.
 */
#include "inbanddtmftap.h"

#include <mediastreamer2/mediastream.h>
#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/msticker.h>

#include <map>

namespace Engine {

namespace {

// A wrapped decoder gets a copy of its filter description with our process
// step. Copies are kept for the life of the engine: a filter keeps using
// its description until mediastreamer destroys it, which may be after the
// call has gone from our books.
struct WrappedDescription
{
    MSFilterDesc copy;
    MSFilterFunc originalProcess;
};

std::mutex registryLock;
// Keyed by the original description, so all decoders of one codec share one copy; this map owns
// the copies.
std::map<const MSFilterDesc *, std::unique_ptr<WrappedDescription>> descriptionsByOriginal;
// Maps the copy a wrapped decoder now points at back to its saved original process step.
std::map<const MSFilterDesc *, WrappedDescription *> descriptionsByCopy;
std::map<MSFilter *, InBandDtmfTap *> tapsByDecoder;

void wrappedProcess(MSFilter *decoder)
{
    MSFilterFunc original = nullptr;
    InBandDtmfTap *tap = nullptr;
    {
        std::lock_guard guard(registryLock);
        const auto description = descriptionsByCopy.find(decoder->desc);
        if (description != descriptionsByCopy.end())
            original = description->second->originalProcess;
        const auto found = tapsByDecoder.find(decoder);
        if (found != tapsByDecoder.end())
            tap = found->second;
        if (original)
            original(decoder);
        // Still under the lock: the tap cannot go away while it listens.
        if (tap)
            tap->listen(decoder);
    }
}

WrappedDescription *wrappedDescriptionFor(const MSFilterDesc *original)
{
    // operator[] creates an empty slot the first time a description is seen, so each description
    // is copied only once.
    auto &slot = descriptionsByOriginal[original];
    if (!slot) {
        slot = std::make_unique<WrappedDescription>();
        // The copy is taken before process is replaced, so it keeps every other callback of the
        // original.
        slot->copy = *original;
        slot->originalProcess = original->process;
        slot->copy.process = &wrappedProcess;
        descriptionsByCopy[&slot->copy] = slot.get();
    }
    return slot.get();
}

} // namespace

InBandDtmfTap::InBandDtmfTap() = default;

InBandDtmfTap::~InBandDtmfTap()
{
    std::lock_guard guard(registryLock);
    for (auto it = tapsByDecoder.begin(); it != tapsByDecoder.end();) {
        if (it->second == this)
            it = tapsByDecoder.erase(it);
        else
            ++it;
    }
}

bool InBandDtmfTap::attach(_AudioStream *stream)
{
    if (!stream || !stream->ms.decoder || !stream->ms.sessions.ticker)
        return false;
    MSFilter *decoder = stream->ms.decoder;
    // The same decoder as before is already wrapped and registered, and the detector keeps its
    // state.
    if (decoder == m_decoder)
        return true;
    if (!decoder->desc || !decoder->desc->process || decoder->desc->noutputs < 1)
        return false;

    int sampleRate = 8000;
    ms_filter_call_method(decoder, MS_FILTER_GET_SAMPLE_RATE, &sampleRate);

    MSTicker *ticker = stream->ms.sessions.ticker;
    // Holding the ticker's lock keeps the decoder from running a step while its description is
    // swapped; registryLock is always taken inside it.
    ms_mutex_lock(&ticker->lock);
    {
        std::lock_guard guard(registryLock);
        // A description that is already one of the copies is left alone, so the wrapper never
        // wraps itself.
        if (descriptionsByCopy.find(decoder->desc) == descriptionsByCopy.end())
            decoder->desc = &wrappedDescriptionFor(decoder->desc)->copy;
        // After a stream restart the old decoder's entry is dropped, so only the new decoder feeds
        // this tap.
        if (m_decoder)
            tapsByDecoder.erase(m_decoder);
        m_decoder = decoder;
        m_detector = std::make_unique<DtmfDetector>(sampleRate);
        tapsByDecoder[decoder] = this;
    }
    ms_mutex_unlock(&ticker->lock);
    return true;
}

void InBandDtmfTap::listen(_MSFilter *decoder)
{
    MSQueue *output = decoder->outputs ? decoder->outputs[0] : nullptr;
    if (!output || !m_detector)
        return;
    std::string found;
    for (mblk_t *block = ms_queue_peek_first(output); !ms_queue_end(output, block);
         block = ms_queue_peek_next(output, block)) {
        for (mblk_t *part = block; part; part = part->b_cont) {
            const auto *samples = reinterpret_cast<const std::int16_t *>(part->b_rptr);
            const std::size_t count = static_cast<std::size_t>(part->b_wptr - part->b_rptr) / 2;
            found += m_detector->process(samples, count);
        }
    }
    if (!found.empty()) {
        std::lock_guard guard(m_lock);
        m_digits += found;
    }
}

std::string InBandDtmfTap::takeDigits()
{
    std::lock_guard guard(m_lock);
    std::string digits;
    // The swap hands the digits over and leaves m_digits empty in one step under the lock.
    digits.swap(m_digits);
    return digits;
}

} // namespace Engine
