#pragma once

#include <string>

// The product's folders and file names. Holds no state; reached through
// MivoAmp2HelperInstance(). Paths are joined with one separator each and no
// folder is created here.
class MivoAmp2Helper
{
public:
    inline static const std::string COMPANY_NAME = "Velmora";
    inline static const std::string PRODUCT_NAME = "MIVO_Amp2";
    // The display-density flag file, in appDataPath().
    inline static const std::string RETINA_CHECK_FILE_NAME = ".vlmmivoamp2_check_retina";
    // The encrypted log, in logFolderPath().
    inline static const std::string LOG_FILE_NAME = "mivoamp2_standalone_enc.log";

    // The user's documents folder / company / product.
    std::string docPath() const;
    // The user's application-data folder (XDG config home) / company / product.
    std::string appDataPath() const;
    // The system log folder / company / product; on Linux the system log
    // folder is the application-data folder, so this equals appDataPath().
    std::string logFolderPath() const;

    std::string docGlobalPresets() const;
    std::string docModulePresets() const;
    std::string docIRWavLibs() const;
};

MivoAmp2Helper MivoAmp2HelperInstance();
