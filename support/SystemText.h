#pragma once

#include <QString>

/// The operating system as the error report names it: the distribution's
/// name, then "Version", the kernel's version and the processor architecture,
/// e.g. "Debian GNU/Linux 12 (bookworm) Version 6.1.0-18-amd64 x86_64".
QString SystemVersionText();
