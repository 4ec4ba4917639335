// Uploads a file into a channel's files, lists the channel's files, downloads the file back and
// compares it with the original.
//
//   file_transfer [HOST [PORT [FILE [CID]]]]   (defaults: 127.0.0.1 10011, this program itself, channel 1;
//                                               login serveradmin / demo-pass)

#include <quorin/QuorinTS3A.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

template <typename Number>
bool Parse(const std::string& text, Number& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string host = argc > 1 ? argv[1] : "127.0.0.1";
    std::uint16_t port = 10011;
    std::int64_t cid = 1;
    const std::filesystem::path source = argc > 3 ? argv[3] : argv[0];
    if ((argc > 2 && !Parse(argv[2], port)) || (argc > 4 && !Parse(argv[4], cid))) {
        std::cerr << "usage: file_transfer [HOST [PORT [FILE [CID]]]]\n";
        return 2;
    }
    std::string name(1, '/');  // the server's path: the file's name in the channel's top directory
    name += source.filename().string();
    const std::filesystem::path copy = std::filesystem::temp_directory_path() / (source.filename().string() + ".back");

    try {
        quorin::TQuorinTS3 client(host, port, false);
        client.Login("serveradmin", "demo-pass");
        client.Use(1);

        quorin::TFileTransferOptions options;
        options.overwrite = true;  // a second run replaces the first run's file
        const auto up = client.UploadFile(cid, name, source, options);
        std::cout << "uploaded " << name << ": " << up.sent << " bytes\n";

        const auto files = client.FtGetFileList(cid, "/");
        for (const auto& file : files.Rows()) std::cout << "  " << file.name << '\t' << file.size << " bytes\n";

        const auto down = client.DownloadFile(cid, name, copy);
        std::cout << "downloaded " << down.sent << " bytes into " << copy.string() << '\n';
        client.Quit();
    } catch (const quorin::TQuorinError& e) {
        std::cerr << e.ClassName() << ": " << e.what() << '\n';
        return 1;
    }
    const bool same = Contents(source) == Contents(copy);
    std::filesystem::remove(copy);
    std::cout << (same ? "identical\n" : "DIFFERENT\n");
    return same ? 0 : 1;
}
