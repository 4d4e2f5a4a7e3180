#pragma once

#include "platform/fiscal/SefazServers.h"
#include "platform/fiscal/SpdComponents.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc {

// Setting up the fiscal-document components for a company.

// The electronic-document settings of the company last loaded (empty texts until then).
struct TParametrosEdoc
{
    QString Mensageiro;         // "M": the company works through the document-manager server
    QString CNPJ;
    QString UF;
    QString CaminhoCertificado;
    QString SenhaCertificado;   // kept in memory only, never logged or shown
    QString ArquivoLogo;
};
const TParametrosEdoc &ParametrosEdocAtuais();

// Reads the company's electronic-document parameters into the current settings.
void CarregarParametrosEdoc(double codigoEmpresa);
// The company's MENSAGEIRO column, without touching the current settings.
QString RetornaMensageiro(int codigoEmpresa);

// The addresses of the tax authority's web services (KORVA_NFE.SERVIDORES_SEFAZ), by document, service,
// state, environment and mode; nothing is built in. Database errors reach the caller.
std::vector<korva::fiscal::ServidorSefaz> LerServidoresSefaz(korva::db::Connection &connection);

// Apply the addresses of the web services, then the settings file beside the host executable and the
// current settings, to a component. Without the file only the addresses are set.
void ConfigurarComponenteNFe(korva::fiscal::TspdNFe *componente);
void ConfigurarComponenteCTe(korva::fiscal::TspdCTe *componente);
void ConfigurarComponenteMDFe(korva::fiscal::TspdMDFe *componente);
void ConfigurarComponenteNFCe(korva::fiscal::TspdNFCe *componente);

// A new component, without owner, set up for the company; the caller owns it.
std::unique_ptr<korva::fiscal::TspdNFe> CriarComponenteNFe(int codigoEmpresa);
std::unique_ptr<korva::fiscal::TspdCTe> CriarComponenteCTe(int codigoEmpresa);
std::unique_ptr<korva::fiscal::TspdNFCe> CriarComponenteNFCe(int codigoEmpresa);

// The time-zone offset of a state ("-03:00"), empty when unknown.
QString RetornaFusoHorario(const QString &uf);
// The time-zone offset of the company's state ("-04:00"), empty when the company, its state or the state's zone
// is missing.
QString FusoHorarioDaEmpresa(korva::db::Connection &c, double codigoEmpresa);
// The database server's clock as the wall time of the company's state: the time the clerk reads on the screens and
// the rows keep for him. The server's own time when the state has no zone.
QDateTime DataHoraServidorNoEstado(korva::db::Connection &c, double codigoEmpresa);

// The settings forgotten when the module unloads.
void LimparParametrosEdoc();

} // namespace korva::edoc
