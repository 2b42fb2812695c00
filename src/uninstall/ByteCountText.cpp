/*
 * Chooses the decimals by magnitude: none below 10^6 bytes, one from there, two from 10^9.
 */
#include "uninstall/ByteCountText.h"

QString fileStyleByteCount(qint64 bytes, const QLocale &locale)
{
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    const quint64 magnitude = bytes < 0 ? 0 - static_cast<quint64>(bytes) : static_cast<quint64>(bytes);
    int precision = 0;
    if (magnitude >= 1000ULL * 1000 * 1000)
        precision = 2;
    else if (magnitude >= 1000ULL * 1000)
        precision = 1;
    return locale.formattedDataSize(bytes, precision, QLocale::DataSizeSIFormat);
}
