/*
 * Reads a company's electronic-document settings and the tax authority's service addresses from
 * the database and applies them to fiscal components. One TParametrosEdoc per process holds the
 * last company loaded: CarregarParametrosEdoc fills it, the Configurar functions copy from it, and
 * LimparParametrosEdoc blanks it. So a load must come before a Configurar call, and loading
 * another company changes what later calls apply. The Criar functions do both steps in that order.
 * The time-zone functions stand apart and query the database directly.
 */
#include "edoc/core/EdocComponentes.h"
#include "edoc/core/RetornoSefaz.h"

#include "platform/core/ModuleSettings.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QDir>
#include <QFileInfo>

using namespace korva::globals;

namespace korva::edoc {

using korva::db::Params;

namespace {

TParametrosEdoc &current()
{
    static TParametrosEdoc settings;
    return settings;
}

korva::db::Connection &dataBase()
{
    return DataModule_Library->Database1->connection();
}

// The inner join to EMPRESA yields no row for a company missing there, while the left join to
// ESTADO keeps a company whose state is not in that table. The aliases are unquoted, and text()
// asks for them in upper case.
const QString kParametrosEdoc = QStringLiteral(
    "SELECT E.UF, E.CGC AS CNPJ, P.ARQUIVO_SERVIDORES_HOM AS ArquivoServidoresHom, P.ARQUIVO_SERVIDORES_PROD AS ArquivoServidoresProd, "
    "P.DIRETORIO_ESQUEMAS AS DiretorioEsquemas, P.DIRETORIO_TEMPLATES AS DiretorioTemplates, P.DIRETORIO_LOG AS DiretorioLog, "
    "P.DIRETORIO_XML_DEST AS Destinatario, P.TIPO_CERTIFICADO AS TipoCertificado, P.CAMINHO_CERTIFICADO AS CaminhoCertificado, "
    "P.SENHA_CERTIFICADO AS SenhaCertificado, P.IDENTIFICACAO_AMBIENTE_NFE AS Ambiente, P.MENSAGEIRO, ES.FUSO_HORARIO, P.ARQUIVO_LOGO "
    "FROM KORVA_NFE.PARAMETROS P "
    "JOIN KORVA_FIS.EMPRESA E ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
    "LEFT JOIN KORVA_MAT.ESTADO ES ON E.UF = ES.UF "
    "WHERE P.CODIGO_EMPRESA = :P_CODIGO_EMPRESA");

korva::db::ResultSet parametros(double codigoEmpresa)
{
    return dataBase().query(kParametrosEdoc, Params{}.set(QStringLiteral("P_CODIGO_EMPRESA"), codigoEmpresa, korva::db::ParamType::Float));
}

// The value is not trimmed, which matters for MENSAGEIRO: ModoPorMensageiro compares it exactly,
// so "M " would not select the server. No row gives an empty text.
QString text(const korva::db::ResultSet &r, const char *column)
{
    return r.isEmpty() ? QString() : r.value(0, QLatin1String(column)).toString();
}

// Loads the file beside the host executable, then the company's values over it.
void configure(korva::fiscal::TspdComponent *c)
{
    // Set before the file test, so that a component without a settings file still gets its
    // addresses. The table is read again at each call, and an error in that query leaves the
    // function before anything else is set.
    c->Servidores = std::make_shared<korva::fiscal::TabelaServidoresSefaz>(LerServidoresSefaz(dataBase()));
    const QString path = QDir(korva::core::ModuleSettings::hostFolder()).filePath(c->ConfigFileName());
    if (!QFileInfo::exists(path))
        return;
    c->AtualizarArquivoServidores = false;
    c->LoadConfig(path);
    const TParametrosEdoc &s = current();
    // These come after LoadConfig so that the company's values win over the file's. They are
    // assigned even when empty; only the logo below keeps the component's value when the company
    // has none.
    c->CNPJ = s.CNPJ;
    c->UF = s.UF;
    c->CaminhoCertificado = s.CaminhoCertificado;
    c->SenhaCertificado = s.SenhaCertificado;
    if (!s.ArquivoLogo.isEmpty())
        c->PrintSettings().LogotipoEmitente = s.ArquivoLogo;
}

// Configure is a template argument, so each component type is tied to its own public Configurar
// function at compile time. The load has to come first because Configure reads the shared
// settings, which stay on this company after the return. If either step throws, the unique_ptr
// frees the component.
template<typename Component, void (*Configure)(Component *)>
std::unique_ptr<Component> create(int codigoEmpresa)
{
    auto c = std::make_unique<Component>(nullptr);
    CarregarParametrosEdoc(codigoEmpresa);
    Configure(c.get());
    return c;
}

} // namespace

// Texts are trimmed so that blanks padding a column do not get in the way of matching. Rows keep
// the order of ID_SERVIDOR_SEFAZ.
std::vector<korva::fiscal::ServidorSefaz> LerServidoresSefaz(korva::db::Connection &connection)
{
    const korva::db::ResultSet rs = connection.query(QStringLiteral(
        "SELECT DOCUMENTO, SERVICO, UF, AMBIENTE, MODO, ENDERECO FROM KORVA_NFE.SERVIDORES_SEFAZ ORDER BY ID_SERVIDOR_SEFAZ"));
    std::vector<korva::fiscal::ServidorSefaz> rows;
    rows.reserve(std::size_t(rs.rowCount()));
    const auto cell = [&rs](int i, const char *column) { return rs.value(i, QLatin1String(column)); };
    for (int i = 0; i < rs.rowCount(); ++i)
        rows.push_back({cell(i, "DOCUMENTO").toString().trimmed(), cell(i, "SERVICO").toString().trimmed(), cell(i, "UF").toString().trimmed(),
                        cell(i, "AMBIENTE").toInt(), cell(i, "MODO").toString().trimmed(), cell(i, "ENDERECO").toString().trimmed()});
    return rows;
}

// The reference is to the shared object itself, so a later load or clear shows through it. Copy
// the values to keep one company's settings.
const TParametrosEdoc &ParametrosEdocAtuais()
{
    return current();
}

void CarregarParametrosEdoc(double codigoEmpresa)
{
    // The query runs before any field is touched: if it throws, the previous company's settings
    // stay whole. If it finds no row, every field becomes empty, so nothing of the previous
    // company is left.
    const korva::db::ResultSet r = parametros(codigoEmpresa);
    TParametrosEdoc &s = current();
    s.Mensageiro = text(r, "MENSAGEIRO");
    s.CNPJ = text(r, "CNPJ");
    s.UF = text(r, "UF");
    s.CaminhoCertificado = text(r, "CAMINHOCERTIFICADO");
    s.SenhaCertificado = text(r, "SENHACERTIFICADO");
    s.ArquivoLogo = text(r, "ARQUIVO_LOGO");
}

QString RetornaMensageiro(int codigoEmpresa)
{
    return text(parametros(codigoEmpresa), "MENSAGEIRO");
}

void ConfigurarComponenteNFe(korva::fiscal::TspdNFe *componente)
{
    configure(componente);
}

void ConfigurarComponenteCTe(korva::fiscal::TspdCTe *componente)
{
    configure(componente);
}

void ConfigurarComponenteMDFe(korva::fiscal::TspdMDFe *componente)
{
    configure(componente);
}

void ConfigurarComponenteNFCe(korva::fiscal::TspdNFCe *componente)
{
    configure(componente);
}

std::unique_ptr<korva::fiscal::TspdNFe> CriarComponenteNFe(int codigoEmpresa)
{
    return create<korva::fiscal::TspdNFe, ConfigurarComponenteNFe>(codigoEmpresa);
}

std::unique_ptr<korva::fiscal::TspdCTe> CriarComponenteCTe(int codigoEmpresa)
{
    return create<korva::fiscal::TspdCTe, ConfigurarComponenteCTe>(codigoEmpresa);
}

std::unique_ptr<korva::fiscal::TspdNFCe> CriarComponenteNFCe(int codigoEmpresa)
{
    return create<korva::fiscal::TspdNFCe, ConfigurarComponenteNFCe>(codigoEmpresa);
}

QString RetornaFusoHorario(const QString &uf)
{
    return dataBase().scalar(QStringLiteral("select fuso_horario from korva_mat.estado where uf = :pUF"), Params{{QStringLiteral("pUF"), uf}}).toString();
}

// Both conditions are inner joins, so a missing company or state gives no row rather than a
// partial one.
QString FusoHorarioDaEmpresa(db::Connection &c, double codigoEmpresa)
{
    return c
        .scalar(QStringLiteral("SELECT ES.FUSO_HORARIO FROM KORVA_FIS.EMPRESA E JOIN KORVA_MAT.ESTADO ES ON ES.UF = E.UF WHERE E.CODIGO_EMPRESA = :E"),
                Params{}.set(QStringLiteral("E"), codigoEmpresa, db::ParamType::Float))
        .toString()
        .trimmed();
}

QDateTime DataHoraServidorNoEstado(db::Connection &c, double codigoEmpresa)
{
    return HoraNoFusoDoEstado(c.serverDateTime(), FusoHorarioDaEmpresa(c, codigoEmpresa));
}

void LimparParametrosEdoc()
{
    // Assigned in place, so references from ParametrosEdocAtuais stay valid and simply read empty
    // texts.
    current() = TParametrosEdoc();
}

} // namespace korva::edoc
