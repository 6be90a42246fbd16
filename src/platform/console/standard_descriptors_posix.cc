#include "platform/console/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

void open_missing_standard_descriptors() {
  for (int wanted = 0; wanted <= 2; ++wanted) {
    if (fcntl(wanted, F_GETFD) >= 0 || errno != EBADF)
      continue;
    // The lowest free number: the one wanted, all below it being open.
    int fd = open("/dev/null", (wanted == 0 ? O_RDONLY : O_WRONLY) | O_NOCTTY);
    if (fd >= 0 && fd != wanted)
      close(fd);
  }
}
