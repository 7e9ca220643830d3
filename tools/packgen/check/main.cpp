// Checks a written pack against the contract, and the game's requested keys against it.
//
//   pack_check --contract FILE --pack DIR [--source REPO] [--profile smoke|full]

#include <cstdio>
#include <string>

#include "tools/packgen/check/PackCheck.h"

// Runs the pack check, the source key check or both into one list of problems. Exits with 0 when
// that list is empty, 1 when it is not or when an exception ended the run, and 2 for bad
// arguments.
int main(int argc, char** argv) {
    std::string contractFile, pack, source, profile = "full";
    // Arguments are read in pairs of name and value, so i goes 1, 3, 5 and argv[i + 1] stays
    // inside the array.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--contract")
            contractFile = argv[i + 1];
        else if (a == "--pack")
            pack = argv[i + 1];
        else if (a == "--source")
            source = argv[i + 1];
        else if (a == "--profile")
            profile = argv[i + 1];
    }
    // Either --pack or --source is enough, since the two checks run independently; the contract is
    // needed by both.
    if (contractFile.empty() || (pack.empty() && source.empty()) ||
        (profile != "smoke" && profile != "full")) {
        std::fprintf(
            stderr,
            "usage: pack_check --contract FILE [--pack DIR] [--source REPO] [--profile smoke|full]\n");
        return 2;
    }
    try {
        packgen::Contract contract = packgen::Contract::load(contractFile);
        std::vector<std::string> problems;
        if (!pack.empty())
            problems =
                packgen::PackCheck(contract, pack,
                                   profile == "smoke" ? packgen::Profile::Smoke : packgen::Profile::Full)
                    .checkAll();
        if (!source.empty())
            for (auto& p : packgen::PackCheck::checkSourceKeys(contract, source)) problems.push_back(p);
        // Problems go to stdout, while usage and exceptions go to stderr.
        for (const std::string& p : problems) std::printf("%s\n", p.c_str());
        std::printf("pack_check: %zu problems\n", problems.size());
        return problems.empty() ? 0 : 1;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "pack_check: %s\n", ex.what());
        return 1;
    }
}
