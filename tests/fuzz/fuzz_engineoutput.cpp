// The engine's output as the program reads it: bytes cut into ticks by the
// output assembler, each tick's text evaluated (the caller of an incoming
// call cut out by GetCallNumberRinging) and logged.
#include "sip/callerparser.h"
#include "sip/enginelog.h"
#include "sip/engineoutput.h"
#include "sip/responseevaluation.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    EngineOutputAssembler output;
    auto evaluate = [](const QString &text) {
        if (text.isEmpty())
            return;
        EngineLog::outputLine(text);
        evaluateEngineOutput(text, true);
        GetCallNumberRinging(text);
    };
    // Ticks of varied length, as the pipe delivers them.
    qsizetype at = 0;
    for (qsizetype step = 1; at < bytes.size(); step = step * 3 % 97 + 1) {
        evaluate(output.tick(bytes.mid(at, step)));
        at += step;
    }
    evaluate(output.tick({}));
    evaluate(output.flush());
    return 0;
}
