#pragma once

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class Query;
}

namespace korva::fiscal_services {

// Document models: a printable document kept in KORVA.MODELO_DOCUMENTO with the SQL that feeds it
// (KORVA.MODELO_DOCUMENTO_QUERY) and the parameters the user fills in (KORVA.MODELO_DOCUMENTO_PARAMETRO).
// TIPO "R" is a report template of the module's own format (see ModeloRelatorio in windows/); any other
// type is an ODF or OOXML word-processor file whose "<<CAMPO>>" placeholders are filled from the rows of
// the model's top-level data queries (DocumentoOffice.h).

// The model row as the output reads it.
struct ModeloDocumento
{
    qint64 id = 0;
    QString descricao;
    QString tipo;
    QString nomeArquivo;
    QByteArray modelo;
    bool relatorio() const { return tipo == QLatin1String("R"); }
};

// One parameter row of a model.
struct ParametroModelo
{
    QString nome;
    QString label;
    QString tipo;
    QString valorDefault;
    int tamanho = 0;
    int ordem = 0;
    bool pesquisaDescricao = false;
    bool interno = false;
    qint64 idQuery = 0;
};

// The control of a parameter on the panel, by its TIPO compared in upper case.
enum class ControleParametro { Texto, Data, Lista, Nenhum };
ControleParametro controleDoParametro(const QString &tipo);

// One data query of a model; a top-level query has no master.
struct ConsultaModelo
{
    qint64 id = 0;
    QString nome;
    QString comandoSql;
    QString nomeMaster;
    bool topo() const { return nomeMaster.isEmpty(); }
};

// Prefixes of the run-time data sources: the queries of a model printed from its own window ("RBqry_"),
// those of the transport documents ("RBspd_").
inline const QString PrefixoConsulta = QStringLiteral("RBqry_");
inline const QString PrefixoConsultaTransporte = QStringLiteral("RBspd_");

// The text of a failure to read a model's row.
inline const QString MsgProblemasModelo = QStringLiteral("Problemas ao buscar o modelo. Verifique o cadastro de modelos!");

// The lookup of the models the user sees (columns ID_MODELO_DOCUMENTO, DESCRICAO); parameter :USUARIO.
// A model is seen through the document groups: its folder belongs to a group of which the user is a member.
QString SQLModelosVisiveis();
// The description of the model of that code when the user sees it; nothing for a code that is not a
// number, an unknown model or one outside the user's groups. The user's name is compared as it is (a '_'
// or '%' in it matches only itself).
std::optional<QString> descricaoModeloVisivel(db::Connection &conexao, const QString &codigo, const QString &usuario);
// The model's row; throws core::Exception MsgProblemasModelo when it is not there or cannot be read.
ModeloDocumento leModelo(db::Connection &conexao, qint64 id);
// The panel's parameters (internal ones left out), ordered by ORDEM.
std::vector<ParametroModelo> parametrosPainel(db::Connection &conexao, qint64 id);
// Every parameter of the model, internal ones included.
std::vector<ParametroModelo> parametrosModelo(db::Connection &conexao, qint64 id);
// The data queries (PESQUISA 0 or null), top-level ones first.
std::vector<ConsultaModelo> consultasDados(db::Connection &conexao, qint64 id);
// The SQL of the search query that serves the lookup of a parameter (name compared without case); empty
// when the parameter has none.
QString comandoPesquisaParametro(db::Connection &conexao, qint64 id, const QString &nome);
// The SQL of the description lookup over a search query: its rows whose first column, as text, equals
// :VALOR. `primeiraColuna` is the search query's first column as it answered; anything but a plain name
// is refused (core::Exception).
QString SQLDescricaoPesquisa(const QString &comandoPesquisa, const QString &primeiraColuna);

// What the panel holds for one parameter: a text (edits), a date (date edits) or lines (lists).
struct ValorParametro
{
    ControleParametro controle = ControleParametro::Texto;
    QString texto;
    QDate data;
    QStringList linhas;
};
// The panel's values by parameter name (upper case).
using ValoresParametros = QMap<QString, ValorParametro>;

// The run-time data sources of one output: one query per data query of the model, named prefix + NOME,
// owned by `dono`, on "Data_Base", closed.
class FontesDados
{
public:
    FontesDados(QObject *dono, const QString &prefixo);
    ~FontesDados();
    FontesDados(const FontesDados &) = delete;
    FontesDados &operator=(const FontesDados &) = delete;

    // The model's window: each query's parameters typed by the parameter rows ("Caracter" text, "Numérico"
    // number, "Data" date; other spellings leave the type as read) and given their defaults, internal ones
    // excepted. The transport documents: neither (their SQL reads the CT-e from key list 17).
    void cria(db::Connection &conexao, qint64 idModelo, bool tipaParametros);
    // Copies the panel into the queries (a date parameter takes the date, any other the text) and writes
    // each list to KORVA.CLAUSULA_IN under its parameter's ORDEM, one row per line. No commit.
    void atribui(const std::vector<ParametroModelo> &parametros, const ValoresParametros &valores);
    // Removes and releases the queries (the destructor does it too).
    void destroi();

    const std::vector<ConsultaModelo> &consultas() const { return m_consultas; }
    dataset::Query *consulta(const QString &nome) const;
    // The top-level queries present, in order.
    std::vector<dataset::Query *> consultasTopo() const;
    // Every query opened (detail queries read their master's current row through their parameters when
    // they name its columns).
    void abreTodas();

private:
    QObject *m_dono;
    QString m_prefixo;
    std::vector<ConsultaModelo> m_consultas;
    std::vector<dataset::Query *> m_queries;
};

// Merges a word-processor template with the records of the top-level queries (each opened here, details
// after them): one filled document per record, written into `pasta` as `nomeArquivo` made safe and then
// numbered (nomeDocumentoMesclado), documents 0 to n-1 across the queries in order. A model without
// top-level queries gives its template once, unchanged, when `modeloSemConsultas` is set, and nothing
// otherwise. Returns the files written, in order; throws core::Exception when one cannot be written.
QStringList MesclaDocumento(const QByteArray &modelo, const QString &pasta, const QString &nomeArquivo, FontesDados &fontes,
                            bool modeloSemConsultas);

// The file name of the k-th document merged from a template written as `arquivo`: the template's own
// name for the first, then the name + k before the extension ("contrato.odt", "contrato1.odt").
QString nomeDocumentoMesclado(const QString &arquivo, int k);
// A file name from the database made safe for the temporary folder: folders dropped, reserved characters
// made hyphens, never empty.
QString nomeArquivoSeguro(const QString &nome);

} // namespace korva::fiscal_services
