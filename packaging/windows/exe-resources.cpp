// Prints what Windows reads from a program's resources, as Explorer does for
// its icon and its Properties -> Details: the sizes of the icons in its first
// icon group, and its version information.
//   exe-resources FILE.exe [NAME=VALUE...]
// Each NAME=VALUE is checked against the printed NAME; the exit status is 1
// when one differs or is missing, 2 when the file cannot be read.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Converts in two passes: the first call has no buffer and returns only the number of bytes
// needed, the second fills a string of that size. The text's length is passed explicitly, so no
// terminator is counted or stored, and an empty text gives an empty string.
std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

#pragma pack(push, 2)
// Mirrors the bytes stored in the resource, so the 2-byte packing matters: an entry is 4 + 4 + 4 +
// 2 = 14 bytes. With default alignment it would be padded to 16, and each entry after the first
// would be read from the wrong place.
struct IconGroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes;
    WORD id;
};
// The array is declared with one element, but `count` tells how many entries follow the 6-byte
// header in the resource.
struct IconGroup {
    WORD reserved, type, count;
    IconGroupEntry entries[1];
};
#pragma pack(pop)

// The name lives only during the call: it is kept as a number or a copy.
struct ResourceName {
    bool isNumber = false;
    WORD number = 0;
    std::wstring text;
    // For a textual name the pointer refers to `text`, so it holds only while this object lives
    // unchanged.
    LPCWSTR get() const { return isNumber ? MAKEINTRESOURCEW(number) : text.c_str(); }
};

// `found` carries the address of the caller's ResourceName. Returning FALSE ends the enumeration,
// so the first name is the one kept.
BOOL CALLBACK firstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
    auto* kept = reinterpret_cast<ResourceName*>(found);
    kept->isNumber = IS_INTRESOURCE(name);
    if (kept->isNumber)
        kept->number = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    else
        kept->text = name;
    return FALSE;
}

// The sizes of the first icon group, in pixels, smallest first as stored.
std::string iconSizes(const std::wstring& file) {
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return {};
    ResourceName name;
    // The enumeration returns FALSE both when firstName stops it and when it fails, for example
    // with no icon group at all. The second condition tells them apart: after a failure the name
    // is still neither a number nor a text.
    const bool found = !EnumResourceNamesW(module, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, firstName,
                                           reinterpret_cast<LONG_PTR>(&name)) &&
                       (name.isNumber || !name.text.empty());
    std::string sizes;
    if (HRSRC resource = found ? FindResourceW(module, name.get(), MAKEINTRESOURCEW(14)) : nullptr) {
        const auto* group = static_cast<const IconGroup*>(LockResource(LoadResource(module, resource)));
        for (WORD i = 0; group && i < group->count; ++i) {
            // The width is stored in one byte, which cannot hold 256, so 0 stands for it.
            const int width = group->entries[i].width ? group->entries[i].width : 256;
            sizes += (sizes.empty() ? "" : ",") + std::to_string(width);
        }
    }
    // `group` points into the loaded module, so the module is freed only after the sizes are
    // copied into the string.
    FreeLibrary(module);
    return sizes;
}

std::map<std::string, std::string> versionInfo(const std::wstring& file) {
    std::map<std::string, std::string> values;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<BYTE> data(size);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return values;
    void* block = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), L"\\", &block, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(block);
        values["FixedFileVersion"] = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                     std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                     std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                                     std::to_string(LOWORD(fixed->dwFileVersionLS));
    }
    // One translation is a pair of WORDs, hence the minimum of 4 bytes. Without it the strings
    // cannot be located, but the fixed version already found is still returned.
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &block, &length) || length < 4)
        return values;
    const auto* translation = static_cast<const WORD*>(block);
    wchar_t language[16];
    // The string table is named by eight hex digits, so 0x0409 and 0x04b0 become "040904b0".
    swprintf(language, 16, L"%04x%04x", translation[0], translation[1]);
    values["Language"] = utf8(language);
    for (const wchar_t* name : {L"ProductName", L"FileDescription", L"FileVersion", L"ProductVersion",
                                L"OriginalFilename"}) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\") + language + L"\\" + name;
        // A string that is absent gets no entry in the map, so a NAME=VALUE argument asking for it
        // fails in main.
        if (VerQueryValueW(data.data(), path.c_str(), &block, &length) && length > 0)
            values[utf8(name)] = utf8(static_cast<const wchar_t*>(block));
    }
    return values;
}

}  // namespace

int main() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count < 2) {
        std::fputs("usage: exe-resources FILE.exe [NAME=VALUE...]\n", stderr);
        return 2;
    }
    const std::wstring file = arguments[1];
    auto values = versionInfo(file);
    if (const std::string sizes = iconSizes(file); !sizes.empty()) values["IconSizes"] = sizes;
    if (values.empty()) {
        std::fprintf(stderr, "exe-resources: no icon group and no version in %s\n", utf8(file).c_str());
        return 2;
    }
    for (const auto& [name, value] : values) std::printf("%s=%s\n", name.c_str(), value.c_str());
    int status = 0;
    for (int i = 2; i < count; ++i) {
        const std::string expected = utf8(arguments[i]);
        // Only the first '=' splits the argument, so "A=b=c" asks for the value "b=c" under the
        // name A. Without any '=' the argument counts as a mismatch.
        const auto equals = expected.find('=');
        const auto found = values.find(expected.substr(0, equals));
        if (equals == std::string::npos || found == values.end() ||
            found->second != expected.substr(equals + 1)) {
            std::fprintf(stderr, "exe-resources: expected %s\n", expected.c_str());
            // The loop goes on after a mismatch, so one run reports all of them.
            status = 1;
        }
    }
    LocalFree(arguments);
    return status;
}
