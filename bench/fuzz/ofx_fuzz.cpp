// Feeds arbitrary bytes to the statement reader as a statement file. Beyond crashes and what the
// sanitizers find, it checks what the reader promises of every line it hands on.

#include "TOfxReader.h"

#include <QBuffer>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool IsAmount(double amount)
{
    return std::isfinite(amount) && amount >= 0;
}

void CheckLine(std::unique_ptr<TTransaction> line)
{
    const bool sound = line && line->date.isValid() && IsAmount(line->inflow) && IsAmount(line->outflow) &&
                       (line->inflow == 0 || line->outflow == 0) &&
                       (line->statementkind == 1 || line->statementkind == 2);
    if (!sound)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ReadOfxStatement(buffer, QDate(2030, 1, 1), CheckLine);
    return 0;
}
