/*
 * Keeps libofx behind two functions. SilenceLibofx turns off every message switch the library has,
 * and ReadWithLibofx parses one file in a fresh context that is freed afterwards, returning the
 * number of statement lines.
 */
#include "ReadWithLibofx.h"

#include <QFile>
#include <QString>
#include <libofx/libofx.h>

namespace {

int CountTransaction(const OfxTransactionData, void* lineCount)
{
    // `lineCount` is the int that ReadWithLibofx registers with the callback, and each transaction
    // adds one to it.
    ++*static_cast<int*>(lineCount);
    return 0;
}

} // namespace

void SilenceLibofx()
{
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = ofx_DEBUG4_msg =
        ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = ofx_ERROR_msg = ofx_show_position = 0;
}

int ReadWithLibofx(const QString& fileName)
{
    int lineCount = 0;
    LibofxContextPtr context = libofx_get_new_context();
    ofx_set_transaction_cb(context, CountTransaction, &lineCount);
    libofx_proc_file(context, QFile::encodeName(fileName).constData(), OFX);
    libofx_free_context(context);
    return lineCount;
}
