#pragma once
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

// A WAV file of `ms` milliseconds of silence, 8 kHz, 16-bit mono: what the
// real player needs to play through in real time with no sound card.
inline QByteArray WavDeSilencio(int ms)
{
    const quint32 datos = quint32(8 * ms * 2);
    QByteArray w;
    QDataStream s(&w, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + datos);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << datos;
    w.append(QByteArray(int(datos), '\0'));
    return w;
}
