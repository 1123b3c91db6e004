// A file the run is still making (a scratch file beside its target, a copy
// not yet complete): it must not outlive a run that ends early, nor an owner
// that gives it up. It is removed by the one path's undo steps, after its
// open file is closed, or by the owner's Remove or destructor; Keep says it
// is whole or has gone by other means (it took its target's name).
#pragma once

#include <string>

#include "base/undo_list.h"
#include "files/file.h"

namespace tolma {

class UnfinishedFile {
  public:
    // `file` is open on the new file; its name is what goes.
    explicit UnfinishedFile(const File& file);
    ~UnfinishedFile() { Remove(); }
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;

    const std::string& name() const { return name_; }
    // Removes the file now (its open file closed by its owner first).
    void Remove();
    // The file stays: nothing removes it any more.
    void Keep();

  private:
    static void RemoveForUndo(void* self);

    std::string name_;
    bool settled_ = false;
    Undo undo_;
};

}  // namespace tolma
