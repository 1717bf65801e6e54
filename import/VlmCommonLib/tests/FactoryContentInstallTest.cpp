/*
 * Checks when installFactoryContentIfMissing copies the bundle's factory folders into the user's
 * documents. makeBundle writes a small bundle; each test then prepares the documents side, runs
 * the installer and looks at what arrived. Since file contents differ between "factory" and
 * "user", a test can tell a copied file from one that was there before.
 */
#include "Helper/FactoryContentInstall.h"
#include "Helper/MivoAmp2Helper.h"
#include "ProductFolderFixture.h"

namespace fs = std::filesystem;

namespace
{
class FactoryContentInstall : public ProductFolderFixture
{
protected:
    fs::path docs() const { return home.path() / "Documents" / "Velmora" / "MIVO_Amp2"; }
    fs::path html() const { return bundle / "HTML"; }

    void makeBundle()
    {
        write(html() / "FactoryDefaultAmps" / "Clean" / "AMP-1" / "data.json", "factory amp");
        write(html() / "FactoryDefaultLocalPresets" / "mivo.eq" / "Flat.json", "factory preset");
        write(html() / "FactoryDefaultIRLib" / "Cabs" / "IRList.json", "factory list");
        write(html() / "FactoryDefaultIRLib" / "IrCategory.json", "factory categories");
        write(html() / "FactoryDefaultIRLib" / "version.id", "2");
    }
};
} // namespace

TEST_F(FactoryContentInstall, FirstRunCopiesEverything)
{
    makeBundle();
    vlm::installFactoryContentIfMissing();
    EXPECT_EQ(read(docs() / "GlobalPresets" / "Clean" / "AMP-1" / "data.json"), "factory amp");
    EXPECT_EQ(read(docs() / "ModulePresets" / "mivo.eq" / "Flat.json"), "factory preset");
    EXPECT_EQ(read(docs() / "ImpulseResponseLib" / "Cabs" / "IRList.json"), "factory list");
    EXPECT_EQ(read(docs() / "ImpulseResponseLib" / "version.id"), "2");
}

TEST_F(FactoryContentInstall, ConditionsDecideWhatIsCopied)
{
    makeBundle();
    struct Case
    {
        bool amps, presets;
        int irFiles;
        bool ampsCopied, irCopied;
        const char* why;
    };
    // Amps and local presets go together: if either folder is absent, Clean arrives, even when
    // GlobalPresets itself was already there. The impulse responses go by the number of files: two
    // stop the copy, one or none lets it run.
    const Case cases[] = {
        {true, true, 2, false, false, "everything seeded"},
        {true, false, 2, true, false, "local presets missing"},
        {false, true, 2, true, false, "amp library missing"},
        {true, true, 1, false, true, "impulse-response library holds one file"},
        {true, true, 0, false, true, "impulse-response library empty"},
    };
    for (const Case& c : cases)
    {
        // Removes what the previous case copied, so the cases stay independent.
        fs::remove_all(docs());
        if (c.amps)
            fs::create_directories(docs() / "GlobalPresets");
        if (c.presets)
            fs::create_directories(docs() / "ModulePresets");
        fs::create_directories(docs() / "ImpulseResponseLib");
        // Neither name lies in Cabs, so that folder exists afterwards only if the installer copied
        // it.
        const char* names[] = {"IrCategory.json", "version.id"};
        for (int i = 0; i < c.irFiles; ++i)
            write(docs() / "ImpulseResponseLib" / names[i], "user");

        vlm::installFactoryContentIfMissing();
        EXPECT_EQ(fs::exists(docs() / "GlobalPresets" / "Clean"), c.ampsCopied) << c.why;
        EXPECT_EQ(fs::exists(docs() / "ImpulseResponseLib" / "Cabs"), c.irCopied) << c.why;
    }
}

TEST_F(FactoryContentInstall, AMissingBundleIsLoggedAndLosesNothing)
{
    write(docs() / "ModulePresets" / "mivo.eq" / "Mine.json", "user");
    write(docs() / "ImpulseResponseLib" / "Mine" / "a.wav", "user");
    // Drops the lines logged so far, so the message checked below comes from the install.
    log.taken();
    vlm::installFactoryContentIfMissing();
    EXPECT_TRUE(logged("copy source folder not exist"));
    EXPECT_EQ(read(docs() / "ModulePresets" / "mivo.eq" / "Mine.json"), "user");
    EXPECT_EQ(read(docs() / "ImpulseResponseLib" / "Mine" / "a.wav"), "user");
    // Not created, so a later start with the content in place copies it.
    EXPECT_FALSE(fs::exists(docs() / "GlobalPresets"));

    makeBundle();
    vlm::installFactoryContentIfMissing();
    EXPECT_TRUE(fs::exists(docs() / "GlobalPresets" / "Clean" / "AMP-1"));
    // The single user file in the library is not enough to stop the copy, so the factory
    // version.id arrives on this second run.
    EXPECT_EQ(read(docs() / "ImpulseResponseLib" / "version.id"), "2");
}
