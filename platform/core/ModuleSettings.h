#pragma once

#include <QString>

namespace korva::core {

// Deployment settings of the module: the host executable's folder and the file "korva.ini" in it.
// Secrets are read here and nowhere else; they are never logged.
class ModuleSettings
{
public:
    // Folder of the host executable (where "traducaodevexpress.ini", "nfeConfig.ini"... live).
    static QString hostFolder();
    // Replaces the folder (tests); empty restores the executable's own.
    static void setHostFolder(const QString &folder);

    // Password of the database role KORVA_USER ([Banco] SenhaPapel, or KORVA_ROLE_PASSWORD).
    static QString rolePassword();
    // Connection used when the module connects by itself before the host hands over its own.
    static QString serverName(); // [Banco] Servidor
    static QString userName();   // [Banco] Usuario
    static QString password();   // [Banco] Senha, or KORVA_DB_PASSWORD

    // Key suffix of the module's text scrambler ([Seguranca] ChaveEmbaralhamento, or
    // KORVA_CHAVE_EMBARALHAMENTO): a text of 47 printable characters, the same in every installation that
    // shares scrambled data.
    static QString scramblerKey();
    // Security code of the responsible technician of the fiscal documents (CSRT) that the documents' hash is
    // made with ([Seguranca] CodigoCSRT, or KORVA_CODIGO_CSRT); empty when not configured.
    static QString csrtCode();
    // Application code of the Trafegus trip-monitoring service, sent on every call in the header
    // X-App-Trafegus ([Integracoes] CodigoAppTrafegus, or KORVA_CODIGO_APP_TRAFEGUS); empty when not configured.
    static QString trafegusAppCode();

    // The boleto web service ([Boletos], or the environment variable named): the base addresses of the boleto
    // service and of the same vendor's bank-collection service, production and homologation (UrlBoletos,
    // UrlBoletosHomologacao, UrlCobranca, UrlCobrancaHomologacao; KORVA_BOLETOS_URL...); the software
    // house's CNPJ and its API token at the service (CnpjSoftwareHouse, TokenSoftwareHouse or
    // KORVA_BOLETOS_TOKEN); the tax number of the service's test beneficiary (CnpjCedenteTeste); a PEM file
    // of authorities trusted besides the system's (AutoridadesConfiaveis). Empty when not configured.
    static QString boletoServiceUrl(bool production);
    static QString boletoCollectionUrl(bool production);
    static QString boletoSoftwareHouseCnpj();
    static QString boletoSoftwareHouseToken();
    static QString boletoTestBeneficiaryCnpj();
    static QString boletoTrustedAuthorities();

private:
    static QString value(const char *key, const char *environment = nullptr, const char *group = "Banco");
};

} // namespace korva::core
