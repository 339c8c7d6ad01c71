/*
 * Holds an exclusive flock on a file for as long as its descriptor stays open.
 */
#include "standalone/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock (const juce::File& lockFile)
{
    lockFile.getParentDirectory().createDirectory();
    const int fd = open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (flock (fd, LOCK_EX | LOCK_NB) == 0)
        handle = fd;
    else
        close (fd);
}

InstanceLock::~InstanceLock()
{
    release();
}

void InstanceLock::release()
{
    if (handle >= 0)
        close (handle);
    // Back to -1, so the destructor's second release closes nothing twice.
    handle = -1;
}
