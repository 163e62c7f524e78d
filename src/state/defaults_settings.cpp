#include "state/defaults_settings.hpp"

namespace {

// The lists a defaults file may name: the exclude and include kinds, by their extensions.
constexpr const char* LIST_EXTENSIONS[] = {kind_extension(KIND_EXCLUDE),
                                           kind_extension(KIND_INCLUDE)};
constexpr const char* VOLUME_SIZES[] = {"/v360", "/v720", "/v1200", "/v1440"};

} // namespace

const std::array<DefaultsSetting, DEFAULTS_SETTING_COUNT> DEFAULTS_SETTINGS = {{
    {"#1 = Get From Path", "the path to read from", SettingRule::Path},
    {"#2 = Save To Path", "the path to save to", SettingRule::Path},
    {"#3 = 4 char. Max Name", "the name", SettingRule::ShortName, 4, "four"},
    {"#4 = XJB or JBK Ex/Include", "", SettingRule::OneOf, 0, "", LIST_EXTENSIONS},
    {"#5 = Vol. Size Files", "", SettingRule::OneOf, 0, "", VOLUME_SIZES},
}};
