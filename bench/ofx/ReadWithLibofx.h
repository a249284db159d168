#pragma once

// libofx in a unit of its own: its header declares names (TransactionType) that the program's
// records declare too.

class QString;

/// Silences libofx's console messages.
void SilenceLibofx();

/// Reads the statement file `fileName` with libofx and returns the statement lines it found.
int ReadWithLibofx(const QString& fileName);
