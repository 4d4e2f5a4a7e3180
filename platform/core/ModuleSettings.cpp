/*
 * Reads each setting by name at the moment it is asked for, first from an environment variable and
 * then from "korva.ini" in the host folder. The public getters only choose the key, variable and
 * group; value() does the lookup, and nothing is kept between calls except the replaced folder.
 */
#include "platform/core/ModuleSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace korva::core {

namespace {
QString g_hostFolder;
}

QString ModuleSettings::hostFolder()
{
    // Without a replaced folder this needs the QCoreApplication object to exist already, as the
    // path comes from it.
    return g_hostFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_hostFolder;
}

void ModuleSettings::setHostFolder(const QString &folder)
{
    g_hostFolder = folder;
}

QString ModuleSettings::value(const char *key, const char *environment, const char *group)
{
    // A variable that is set wins even when it is empty, so an empty variable hides the value in
    // the file.
    if (environment && qEnvironmentVariableIsSet(environment))
        return qEnvironmentVariable(environment);
    // The path is built on each call, so a later setHostFolder takes effect on the next read.
    QSettings ini(QDir(hostFolder()).filePath(QStringLiteral("korva.ini")), QSettings::IniFormat);
    // The key has the form "Banco/Servidor"; a missing file or key gives an empty text, not an
    // error.
    return ini.value(QLatin1String(group) + QLatin1Char('/') + QLatin1String(key)).toString();
}

QString ModuleSettings::rolePassword()
{
    return value("SenhaPapel", "KORVA_ROLE_PASSWORD");
}

QString ModuleSettings::serverName()
{
    return value("Servidor");
}

QString ModuleSettings::userName()
{
    return value("Usuario");
}

QString ModuleSettings::password()
{
    return value("Senha", "KORVA_DB_PASSWORD");
}

QString ModuleSettings::scramblerKey()
{
    return value("ChaveEmbaralhamento", "KORVA_CHAVE_EMBARALHAMENTO", "Seguranca");
}

QString ModuleSettings::csrtCode()
{
    return value("CodigoCSRT", "KORVA_CODIGO_CSRT", "Seguranca");
}

QString ModuleSettings::trafegusAppCode()
{
    return value("CodigoAppTrafegus", "KORVA_CODIGO_APP_TRAFEGUS", "Integracoes");
}

QString ModuleSettings::boletoServiceUrl(bool production)
{
    // The two environments are separate settings: a missing homologation address gives an empty
    // text, not the production one.
    return production ? value("UrlBoletos", "KORVA_BOLETOS_URL", "Boletos")
                      : value("UrlBoletosHomologacao", "KORVA_BOLETOS_URL_HOMOLOGACAO", "Boletos");
}

QString ModuleSettings::boletoCollectionUrl(bool production)
{
    return production ? value("UrlCobranca", "KORVA_BOLETOS_URL_COBRANCA", "Boletos")
                      : value("UrlCobrancaHomologacao", "KORVA_BOLETOS_URL_COBRANCA_HOMOLOGACAO", "Boletos");
}

QString ModuleSettings::boletoSoftwareHouseCnpj()
{
    return value("CnpjSoftwareHouse", "KORVA_BOLETOS_CNPJ_SH", "Boletos");
}

QString ModuleSettings::boletoSoftwareHouseToken()
{
    return value("TokenSoftwareHouse", "KORVA_BOLETOS_TOKEN", "Boletos");
}

QString ModuleSettings::boletoTestBeneficiaryCnpj()
{
    return value("CnpjCedenteTeste", "KORVA_BOLETOS_CNPJ_CEDENTE_TESTE", "Boletos");
}

QString ModuleSettings::boletoTrustedAuthorities()
{
    return value("AutoridadesConfiaveis", "KORVA_BOLETOS_AUTORIDADES", "Boletos");
}

} // namespace korva::core
