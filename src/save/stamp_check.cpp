#include "save/stamp_check.hpp"

bool changed_since_read(const FileStamp& now, const FileStamp& loaded, StampCheck check,
                        const FileStamp& asked) {
    switch (check) {
    case StampCheck::SameName:
        return loaded.known && now != loaded;
    case StampCheck::IfLoadedIt:
        return loaded.known && now.same_file(loaded) && now != loaded;
    case StampCheck::AsAsked:
        return now != asked;
    }
    return true;
}
