/*
 * Reads document models, their parameters and their queries from the KORVA tables, and turns a
 * word-processor template into one file per record. For a merge, FontesDados::cria builds a live
 * query for each data query of the model, atribui copies the panel's values into them, and
 * MesclaDocumento opens them and fills the template row by row. That order matters, because cria
 * discards the earlier queries together with the values they held. FontesDados keeps definitions
 * and live queries in two vectors matched by index, so a change to one must be made to the other.
 */
#include "fiscal_services/core/ModeloDocumento.h"

#include "fiscal_services/core/DocumentoOffice.h"
#include "globals/U_Controles.h"
#include "globals/U_KORVA.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace korva::globals;

namespace korva::fiscal_services {

namespace {

// Who sees a model: its folder's group has the user as a member. The name is compared as it is stored.
const QString kVisivelAoUsuario = QStringLiteral(
    "MODELO.ID_GRUPO_DOCUMENTO_PASTA = PASTA.ID_GRUPO_DOCUMENTO_PASTA AND PASTA.ID_GRUPO_DOCUMENTO = GRUPO.ID_GRUPO_DOCUMENTO "
    "AND GRUPO.USUARIO = TRIM(:USUARIO)");

// A null QVariant converts to 0, so a NULL PARAMETRO_INTERNO reads as not internal, the same
// reading the COALESCE in leParametros gives it. The name is trimmed because it is later matched
// whole against query parameters and panel keys.
ParametroModelo parametroDaLinha(const db::ResultSet &r, int i)
{
    ParametroModelo p;
    p.nome = r.value(i, QStringLiteral("NOME")).toString().trimmed();
    p.label = r.value(i, QStringLiteral("LABEL")).toString();
    p.tipo = r.value(i, QStringLiteral("TIPO")).toString();
    p.valorDefault = r.value(i, QStringLiteral("VALOR_DEFAULT")).toString();
    p.tamanho = r.value(i, QStringLiteral("TAMANHO")).toInt();
    p.ordem = r.value(i, QStringLiteral("ORDEM")).toInt();
    p.pesquisaDescricao = r.value(i, QStringLiteral("PESQUISA_DESCRICAO")).toInt() == 1;
    p.interno = r.value(i, QStringLiteral("PARAMETRO_INTERNO")).toInt() != 0;
    p.idQuery = r.value(i, QStringLiteral("ID_MODELO_DOCUMENTO_QUERY")).toLongLong();
    return p;
}

std::vector<ParametroModelo> leParametros(db::Connection &conexao, qint64 id, bool soPainel)
{
    QString sql = QStringLiteral("SELECT NOME, LABEL, TIPO, VALOR_DEFAULT, TAMANHO, ORDEM, PESQUISA_DESCRICAO, PARAMETRO_INTERNO, "
                                 "ID_MODELO_DOCUMENTO_QUERY FROM KORVA.MODELO_DOCUMENTO_PARAMETRO WHERE ID_MODELO_DOCUMENTO = :ID");
    // This condition has to be added before the ORDER BY below, which must close the statement;
    // NOME there settles the order of parameters that share an ORDEM.
    if (soPainel)
        sql += QStringLiteral(" AND COALESCE(PARAMETRO_INTERNO, 0) = 0");
    sql += QStringLiteral(" ORDER BY ORDEM, NOME");
    const db::ResultSet r = conexao.query(sql, db::Params{{QStringLiteral("ID"), id}});
    std::vector<ParametroModelo> lista;
    lista.reserve(std::size_t(r.rowCount()));
    for (int i = 0; i < r.rowCount(); ++i)
        lista.push_back(parametroDaLinha(r, i));
    return lista;
}

} // namespace

ControleParametro controleDoParametro(const QString &tipo)
{
    const QString t = tipo.trimmed().toUpper();
    // "NUMÉRICO" needs QStringLiteral because QLatin1String would read its UTF-8 bytes one by one
    // and never match the accented letter. Case and outer spaces are ignored here, so " data "
    // gives a date control, whereas FontesDados::cria compares the stored spelling exactly.
    if (t == QLatin1String("CARACTER") || t == QStringLiteral("NUMÉRICO"))
        return ControleParametro::Texto;
    if (t == QLatin1String("DATA"))
        return ControleParametro::Data;
    if (t == QLatin1String("LISTA DE VALORES"))
        return ControleParametro::Lista;
    return ControleParametro::Nenhum;
}

// The text ends inside the WHERE clause, which lets descricaoModeloVisivel append one more AND
// condition. An ORDER BY added here would break that.
QString SQLModelosVisiveis()
{
    return QStringLiteral("SELECT MODELO.ID_MODELO_DOCUMENTO, MODELO.DESCRICAO FROM KORVA.MODELO_DOCUMENTO MODELO, "
                          "KORVA.GRUPO_DOCUMENTO_PASTA PASTA, KORVA.GRUPO_DOCUMENTO_USUARIO GRUPO WHERE ")
        + kVisivelAoUsuario;
}

std::optional<QString> descricaoModeloVisivel(db::Connection &conexao, const QString &codigo, const QString &usuario)
{
    bool numero = false;
    // The whole trimmed text must be a number: " 12 " looks up model 12, while "12a" and an empty
    // code return here without a query.
    const qint64 id = codigo.trimmed().toLongLong(&numero);
    if (!numero)
        return std::nullopt;
    const db::ResultSet r = conexao.query(SQLModelosVisiveis() + QStringLiteral(" AND MODELO.ID_MODELO_DOCUMENTO = :ID"),
                                          db::Params{{QStringLiteral("ID"), id}, {QStringLiteral("USUARIO"), usuario}});
    if (r.isEmpty())
        return std::nullopt;
    // Several rows can come back when the user reaches the folder through more than one membership
    // row; they describe the same model, so the first is enough. A visible model with an empty
    // description still returns a value, which differs from nullopt.
    return r.value(0, QStringLiteral("DESCRICAO")).toString();
}

ModeloDocumento leModelo(db::Connection &conexao, qint64 id)
{
    db::ResultSet r;
    try {
        r = conexao.query(QStringLiteral("SELECT ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, NOME_ARQUIVO, MODELO FROM KORVA.MODELO_DOCUMENTO "
                                         "WHERE ID_MODELO_DOCUMENTO = :ID"),
                          db::Params{{QStringLiteral("ID"), id}});
    } catch (const db::DatabaseError &) {
        // A database failure gets the same message as a missing row, so the caller handles one
        // error for both. Other exception types pass through unchanged.
        throw core::Exception(MsgProblemasModelo);
    }
    if (r.isEmpty())
        throw core::Exception(MsgProblemasModelo);
    ModeloDocumento m;
    m.id = id;
    m.descricao = r.value(0, QStringLiteral("DESCRICAO")).toString();
    // The trim matters because relatorio() compares with exactly "R"; a padded "R " would
    // otherwise be taken for a word-processor file.
    m.tipo = r.value(0, QStringLiteral("TIPO")).toString().trimmed();
    m.nomeArquivo = r.value(0, QStringLiteral("NOME_ARQUIVO")).toString();
    m.modelo = r.value(0, QStringLiteral("MODELO")).toByteArray();
    return m;
}

std::vector<ParametroModelo> parametrosPainel(db::Connection &conexao, qint64 id)
{
    return leParametros(conexao, id, true);
}

std::vector<ParametroModelo> parametrosModelo(db::Connection &conexao, qint64 id)
{
    return leParametros(conexao, id, false);
}

std::vector<ConsultaModelo> consultasDados(db::Connection &conexao, qint64 id)
{
    // The self-join brings the master's name along, and NOME_MASTER stays NULL for a query without
    // one, which is what topo() tests through the empty string. COALESCE turns the missing master
    // id into 0, so these queries sort ahead of details with positive master ids.
    const db::ResultSet r = conexao.query(
        QStringLiteral("SELECT Q.ID_MODELO_DOCUMENTO_QUERY, Q.NOME, Q.COMANDO_SQL, QM.NOME AS NOME_MASTER FROM KORVA.MODELO_DOCUMENTO_QUERY Q "
                       "LEFT JOIN KORVA.MODELO_DOCUMENTO_QUERY QM ON QM.ID_MODELO_DOCUMENTO_QUERY = Q.ID_QUERY_MASTER "
                       "WHERE Q.ID_MODELO_DOCUMENTO = :ID AND COALESCE(Q.PESQUISA, 0) = 0 "
                       "ORDER BY COALESCE(Q.ID_QUERY_MASTER, 0), Q.ID_MODELO_DOCUMENTO_QUERY"),
        db::Params{{QStringLiteral("ID"), id}});
    std::vector<ConsultaModelo> lista;
    for (int i = 0; i < r.rowCount(); ++i) {
        ConsultaModelo c;
        c.id = r.value(i, QStringLiteral("ID_MODELO_DOCUMENTO_QUERY")).toLongLong();
        // Both names are trimmed because consulta() later finds a master by comparing nomeMaster
        // with nome, ignoring only case.
        c.nome = r.value(i, QStringLiteral("NOME")).toString().trimmed();
        c.comandoSql = r.value(i, QStringLiteral("COMANDO_SQL")).toString();
        c.nomeMaster = r.value(i, QStringLiteral("NOME_MASTER")).toString().trimmed();
        lista.push_back(c);
    }
    return lista;
}

QString comandoPesquisaParametro(db::Connection &conexao, qint64 id, const QString &nome)
{
    // The join drops a parameter whose ID_MODELO_DOCUMENTO_QUERY is NULL, so such a parameter
    // yields no row.
    return conexao
        .scalar(QStringLiteral("SELECT Q.COMANDO_SQL FROM KORVA.MODELO_DOCUMENTO_QUERY Q, KORVA.MODELO_DOCUMENTO_PARAMETRO P "
                               "WHERE Q.ID_MODELO_DOCUMENTO_QUERY = P.ID_MODELO_DOCUMENTO_QUERY AND UPPER(P.NOME) = UPPER(:NOME) "
                               "AND P.ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO"),
                db::Params{{QStringLiteral("NOME"), nome}, {QStringLiteral("ID_MODELO_DOCUMENTO"), id}})
        .toString();
}

QString SQLDescricaoPesquisa(const QString &comandoPesquisa, const QString &primeiraColuna)
{
    // A column name cannot be bound as a parameter and is concatenated into the SQL, so only a
    // plain identifier gets through. For "CODIGO" the condition becomes CAST(PESQUISA.CODIGO AS
    // VARCHAR(200)) = :VALOR. The search command is wrapped as a subquery and must therefore be a
    // single SELECT without a terminator.
    static const QRegularExpression nomeSimples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    if (!nomeSimples.match(primeiraColuna).hasMatch())
        throw core::Exception(QStringLiteral("A pesquisa do parâmetro não tem uma coluna de código válida."));
    // The search query answers a code first and a description second; the code is compared as text.
    return QStringLiteral("SELECT * FROM (") + comandoPesquisa + QStringLiteral(") PESQUISA WHERE CAST(PESQUISA.")
        + primeiraColuna + QStringLiteral(" AS VARCHAR(200)) = :VALOR");
}

FontesDados::FontesDados(QObject *dono, const QString &prefixo) : m_dono(dono), m_prefixo(prefixo) {}

FontesDados::~FontesDados()
{
    destroi();
}

void FontesDados::cria(db::Connection &conexao, qint64 idModelo, bool tipaParametros)
{
    // A second call starts from nothing, so queries of an earlier model never mix with the new
    // ones.
    destroi();
    m_consultas = consultasDados(conexao, idModelo);
    // Without typing the list stays empty, the loop over parameters does nothing, and each query
    // keeps its parameters as SetText left them.
    const std::vector<ParametroModelo> parametros = tipaParametros ? parametrosModelo(conexao, idModelo) : std::vector<ParametroModelo>{};
    for (const ConsultaModelo &c : m_consultas) {
        auto *q = new dataset::Query(m_dono);
        q->setObjectName(m_prefixo + c.nome);
        q->SQL().SetText(c.comandoSql);
        for (const ParametroModelo &p : parametros) {
            dataset::Param *param = q->FindParam(p.nome);
            if (!param)
                continue;
            // The typing compares the exact spellings; "CARACTER" leaves the type as read.
            if (p.tipo == QLatin1String("Caracter"))
                param->SetDataType(dataset::ftString);
            else if (p.tipo == QStringLiteral("Numérico"))
                param->SetDataType(dataset::ftFloat);
            else if (p.tipo == QLatin1String("Data"))
                param->SetDataType(dataset::ftDateTime);
            // An empty default becomes a null value instead of an empty text. An internal
            // parameter is typed above but gets no value here.
            if (!p.interno)
                param->SetValue(p.valorDefault.isEmpty() ? QVariant() : QVariant(p.valorDefault));
        }
        m_queries.push_back(q);
    }
}

void FontesDados::atribui(const std::vector<ParametroModelo> &parametros, const ValoresParametros &valores)
{
    for (dataset::Query *q : m_queries) {
        q->Close();
        for (int i = 0; i < q->ParamCount(); ++i) {
            dataset::Param &param = q->Params().Items(i);
            // The panel's keys are in upper case, so the parameter name is raised before the
            // lookup. A parameter the panel does not hold keeps the value it had, such as the
            // default set by cria.
            const auto it = valores.constFind(param.Name().toUpper());
            if (it == valores.constEnd())
                continue;
            // Either sign is enough: a parameter typed as a date by cria, or a date control on the
            // panel when the type was left as read. An invalid date clears the parameter, so no
            // old value survives.
            if (param.DataType() == dataset::ftDateTime || it->controle == ControleParametro::Data) {
                if (it->data.isValid())
                    param.SetAsDate(it->data);
                else
                    param.Clear();
            } else if (it->controle == ControleParametro::Lista) {
                // Only the first line fits in the parameter, or an empty text when the list has
                // none; the complete list goes to KORVA.CLAUSULA_IN further down.
                param.SetAsString(it->linhas.value(0));
            } else {
                param.SetAsString(it->texto);
            }
        }
    }
    for (const ParametroModelo &p : parametros) {
        const auto it = valores.constFind(p.nome.toUpper());
        if (it == valores.constEnd() || it->controle != ControleParametro::Lista)
            continue;
        // The rows under this ORDEM are cleared before the new lines go in, so lines of an earlier
        // run do not remain. An empty list thus leaves no rows.
        LimpaClausulaIn(p.ordem);
        for (const QString &linha : it->linhas)
            InsereClausulaIn(p.ordem, linha);
    }
}

void FontesDados::destroi()
{
    // The queries are deleted here although m_dono was given as their owner, so the owner must
    // still be alive when this runs. Both vectors are cleared together, which makes a repeated
    // call harmless and keeps their indexes matched.
    for (dataset::Query *q : m_queries)
        delete q;
    m_queries.clear();
    m_consultas.clear();
}

dataset::Query *FontesDados::consulta(const QString &nome) const
{
    // The index found in m_consultas is used directly in m_queries. With repeated names the first
    // one wins.
    for (std::size_t i = 0; i < m_consultas.size(); ++i)
        if (m_consultas[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return m_queries[i];
    return nullptr;
}

std::vector<dataset::Query *> FontesDados::consultasTopo() const
{
    std::vector<dataset::Query *> topo;
    for (std::size_t i = 0; i < m_consultas.size(); ++i)
        if (m_consultas[i].topo())
            topo.push_back(m_queries[i]);
    return topo;
}

void FontesDados::abreTodas()
{
    for (std::size_t i = 0; i < m_consultas.size(); ++i) {
        dataset::Query *q = m_queries[i];
        // A query without a master, or whose master's name is not found, is opened with the
        // parameters it already has.
        if (const dataset::Query *master = m_consultas[i].topo() ? nullptr : consulta(m_consultas[i].nomeMaster)) {
            // A detail query takes the master's current row for the parameters named after its columns.
            for (int p = 0; p < q->ParamCount(); ++p) {
                dataset::Param &param = q->Params().Items(p);
                // The master must be open and have a row; otherwise, and for names that are not
                // among its columns, the parameter keeps its earlier value.
                if (const dataset::Field *f = master->Active() && !master->IsEmpty() ? master->FindField(param.Name()) : nullptr)
                    param.SetValue(f->Value());
            }
        }
        // An open query is closed first, so that it runs again with the parameters just set.
        if (q->Active())
            q->Close();
        q->Open();
    }
}

QStringList MesclaDocumento(const QByteArray &modelo, const QString &pasta, const QString &nomeArquivo, FontesDados &fontes,
                            bool modeloSemConsultas)
{
    const QString base = QDir(pasta).filePath(nomeArquivoSeguro(nomeArquivo));
    QStringList arquivos;
    const auto grava = [&arquivos](const QString &caminho, const QByteArray &conteudo) {
        QFile f(caminho);
        // A short write counts as a failure, and flush brings out errors that buffering would hide
        // until the file closes. Files written before the failing one stay on disk.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size() || !f.flush())
            throw core::Exception(QStringLiteral("Não foi possível gravar o documento %1.").arg(QFileInfo(caminho).fileName()));
        arquivos << caminho;
    };
    const std::vector<dataset::Query *> topo = fontes.consultasTopo();
    if (topo.empty()) {
        if (modeloSemConsultas)
            grava(base, modelo);
        return arquivos;
    }
    fontes.abreTodas();
    // The counter runs on across the queries: with two records in the first and one in the second,
    // "contrato.odt" gives contrato.odt, contrato1.odt and contrato2.odt.
    int k = 0;
    for (dataset::Query *q : topo)
        for (q->First(); !q->Eof(); q->Next())
            grava(nomeDocumentoMesclado(base, k++), preencheDocumento(modelo, camposDoRegistro(*q)));
    return arquivos;
}

QString nomeArquivoSeguro(const QString &nome)
{
    QString base = nome;
    // Backslashes become slashes first, so that a Windows path is also cut to its last part on
    // systems where a backslash is an ordinary character.
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = base.section(QLatin1Char('/'), -1).trimmed();
    base = LimpaNomeArquivo(base);
    // Leading dots go last, after the other cleaning: a name made only of dots ends up empty and
    // becomes "documento".
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    return base.isEmpty() ? QStringLiteral("documento") : base;
}

QString nomeDocumentoMesclado(const QString &arquivo, int k)
{
    if (k <= 0)
        return arquivo;
    const QFileInfo info(arquivo);
    const QString sufixo = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    // QFileInfo reports "." as the folder of a bare name; it is dropped so that "contrato.odt"
    // gives "contrato1.odt" and not "./contrato1.odt".
    const QString pasta = info.path() == QLatin1String(".") && !arquivo.contains(QLatin1Char('/')) ? QString() : info.path() + QLatin1Char('/');
    // completeBaseName keeps everything before the last dot, so "a.b.odt" with k = 2 becomes
    // "a.b2.odt".
    return pasta + info.completeBaseName() + QString::number(k) + sufixo;
}

} // namespace korva::fiscal_services
