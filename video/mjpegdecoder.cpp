#include "mjpegdecoder.h"

// Placeholder until the stream client lands.
TMJPEGDecoder::TMJPEGDecoder(QObject *parent)
    : QObject(parent)
{
}

TMJPEGDecoder::~TMJPEGDecoder() = default;

void TMJPEGDecoder::Connect(const QString &, const QString &) {}

void TMJPEGDecoder::Disconnect() {}
