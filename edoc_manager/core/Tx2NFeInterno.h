#pragma once

// What the files of the NF-e's TX2 text share: the rows the queries gave read by column name, what the fields of
// a document and of an item decide on, the field tables (Tx2NFeCamposCabecalho.cpp, Tx2NFeCamposItem.cpp), the
// document's statements and the builder, whose parts are written by Tx2NFe.cpp (the document, its charge, export,
// observation, readers and e-mails), Tx2NFeReferencias.cpp, Tx2NFeItens.cpp and Tx2NFePagamentos.cpp.
// Only those files include it.

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "globals/ErroRotina.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager::tx2nfe {

namespace db = korva::db;

// ---------------------------------------------------------------------------------------------------------
// The rows the queries gave, read by column name.

class Tabela
{
public:
    explicit Tabela(db::ResultSet rs) : m_rs(std::move(rs)) { indexar(m_rs.columns()); }
    // A table read row by row (Connection::forEachRow): its columns, and the row the reading is on as its only
    // row (naLinha), kept by the reader; the look-ups found are kept from row to row.
    explicit Tabela(const QVector<db::Column> &colunas) { indexar(colunas); }
    void naLinha(const db::ResultSet::Row &linha) { m_atual = &linha; }

    int linhas() const { return m_atual ? 1 : m_rs.rowCount(); }
    QVariant valor(int linha, const QString &coluna) const { return row(linha).at(indice(coluna)); }
    // The same by a column name the builder spells as a literal: found once, then by the literal's address (a
    // field rule reads a few columns of every row, so the look-up is a probe of a small table of addresses).
    const QVariant &valor(int linha, const char *coluna) const { return row(linha).at(indiceLiteral(coluna)); }

    // A cell: its value and, when the value is a text, the text (a text column's values are texts or null).
    struct Celula
    {
        const QVariant *valor;
        const QString *texto;
    };
    Celula celula(int linha, const char *coluna) const
    {
        const int c = indiceLiteral(coluna);
        const QVariant &x = row(linha).at(c);
        const bool texto = x.isValid() && (m_textos[std::size_t(c)] || x.typeId() == QMetaType::QString);
        return {&x, texto ? static_cast<const QString *>(x.constData()) : nullptr};
    }

private:
    void indexar(const QVector<db::Column> &colunas)
    {
        for (int i = 0; i < colunas.size(); ++i) {
            m_indice.insert(colunas.at(i).name, i);
            m_textos.push_back(colunas.at(i).type == db::ColumnType::String);
        }
    }
    const db::ResultSet::Row &row(int linha) const { return m_atual ? *m_atual : m_rs.row(linha); }
    int indice(const QString &coluna) const
    {
        const int i = m_indice.value(coluna, -1);
        if (i < 0)
            throw globals::ErroRotina(QStringLiteral("Coluna %1 ausente na consulta da NF-e.").arg(coluna));
        return i;
    }
    int indiceLiteral(const char *coluna) const
    {
        if (m_literais.empty())
            m_literais.resize(kEnderecos);
        std::size_t h = (reinterpret_cast<std::uintptr_t>(coluna) >> 3) & (kEnderecos - 1);
        for (std::size_t tentativas = 0; tentativas < kEnderecos; ++tentativas, h = (h + 1) & (kEnderecos - 1)) {
            Literal &e = m_literais[h];
            if (e.nome == coluna)
                return e.indice;
            if (!e.nome) {
                if (2 * m_ocupados >= kEnderecos)
                    break; // more literals than the table is meant for: found by name
                e.indice = indice(QString::fromLatin1(coluna));
                e.nome = coluna;
                ++m_ocupados;
                return e.indice;
            }
        }
        return indice(QString::fromLatin1(coluna));
    }

    struct Literal
    {
        const char *nome = nullptr;
        int indice = 0;
    };
    static constexpr std::size_t kEnderecos = 1024; // a power of two, at least twice the literals of a table

    db::ResultSet m_rs;
    const db::ResultSet::Row *m_atual = nullptr;
    QHash<QString, int> m_indice;
    std::vector<bool> m_textos; // by column: its values are texts (or null)
    mutable std::vector<Literal> m_literais;
    mutable std::size_t m_ocupados = 0;
};

// The number a text stands for, as QString::toDouble reads it (0 when it is not one). The decimal texts of
// the columns ("18.0000", "-3.60", at most 15 digits) are read directly: their digits as an integer divided
// by the power of ten of their decimals, both exact in a double, is the nearest double, as the general reading
// gives it; any other text goes to that reading.
double numero(const QString &texto);

// `a` followed by `b`, made in one piece of their joint size (a field's name and its value).
QString juntar(const QString &a, const QString &b);

// The lines joined by line feeds, made in one piece of their joint size.
QString juntarLinhas(const QStringList &linhas);

// A text already trimmed (most values: shared, not copied).
inline bool aparado(const QString &s)
{
    return s.isEmpty() || (!s.front().isSpace() && !s.back().isSpace());
}

// One row of a table.
struct Linha
{
    const Tabela *tabela = nullptr;
    int linha = 0;

    const QVariant &v(const char *coluna) const { return tabela->valor(linha, coluna); }
    // The value as trimmed text; empty for null.
    QString t(const char *coluna) const
    {
        const Tabela::Celula x = tabela->celula(linha, coluna);
        if (x.texto)
            return aparado(*x.texto) ? *x.texto : x.texto->trimmed();
        if (!x.valor->isValid() || x.valor->isNull())
            return QString();
        return TextoCampoTx2(*x.valor).trimmed();
    }
    bool vazio(const char *coluna) const
    {
        const Tabela::Celula x = tabela->celula(linha, coluna);
        if (!x.valor->isValid())
            return true;
        return x.texto && aparado(*x.texto) ? x.texto->isEmpty() : t(coluna).isEmpty();
    }
    // The value as a number (0 for null or a text that is not one).
    double n(const char *coluna) const
    {
        const Tabela::Celula x = tabela->celula(linha, coluna);
        if (!x.valor->isValid())
            return 0;
        if (x.texto && aparado(*x.texto))
            return numero(*x.texto);
        return numero(t(coluna));
    }
    int i(const char *coluna) const { return int(n(coluna)); }
    // The value, or null when it is empty.
    QVariant ou(const char *coluna) const
    {
        const Tabela::Celula x = tabela->celula(linha, coluna);
        if (!x.valor->isValid())
            return QVariant();
        if (x.texto && aparado(*x.texto))
            return x.texto->isEmpty() ? QVariant() : *x.valor;
        const QString s = t(coluna);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }

    // The value, or `padrao` when it is empty.
    QVariant ou(const char *coluna, const char *padrao) const
    {
        const QString x = t(coluna);
        return x.isEmpty() ? QVariant(QString::fromLatin1(padrao)) : QVariant(x);
    }
};


inline QVariant nulo()
{
    return QVariant();
}

inline QVariant texto(const QString &s)
{
    return QVariant(s);
}

// The value with `casas` decimals ("-0.00" written "0.00").
QString decimais(double v, int casas);

// Whether `s` is the ASCII text `x` (the rules' codes), compared character by character.
inline bool igual(const QString &s, const char *x)
{
    const QChar *c = s.constData();
    qsizetype k = 0;
    for (; k < s.size(); ++k)
        if (x[k] == 0 || c[k].unicode() != static_cast<unsigned char>(x[k]))
            return false;
    return x[k] == 0;
}

inline bool em(const QString &s, std::initializer_list<const char *> lista)
{
    for (const char *x : lista)
        if (igual(s, x))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// What the fields of a document decide on.

enum Leiaute : unsigned char { L310 = 1, L400 = 2, Ambos = 3 };

struct Nota
{
    Linha h;                  // the header row
    bool v400 = true;         // layout 4.00 (else 3.10)
    bool versao2 = false;     // layout version beginning with "2" (reference names of that layout)
    QString ambiente;         // the environment letter
    QString hashCSRT;
    QString impressora;
    bool existeCST900 = false;
    bool existeMonofasica = false;
    bool veiculoEmTodoLeiaute = false; // the vehicle test of layout 4.00 on 3.10 too
    bool consumidorFinalCalculado = false; // the final-consumer indicator computed on layout 4.00 too
    bool instalacaoCaixas = false; // items invoiced by box where the product says so
    // Technical notes in force.
    bool nt2020006v110 = false;
    bool nt2020006v100 = false;
    bool nt2020006v120 = false;
    bool nt2020005v100 = false;
    bool nt2020005v120 = false;
    bool nt2023004v111 = false;
    bool nt2019001v162 = false;
    QDateTime vigencia2020006; // the in-force date of note 2020.006 version 1 (payment codes 16 to 19)
    QDateTime agora; // the server's clock, read once when the text begins

    int tipo() const { return h.i("TIPO_DOCUMENTO"); }
    int finalidade() const { return h.i("FINALIDADE_EMISSAO"); }
    bool regimeSimples() const { return h.i("REGIME_TRIBUTARIO") == 1; }
    bool pessoaFisica() const { return h.t("TIPO_PESSOA") == QLatin1String("F"); }
    bool destEstrangeiro() const { return h.t("DEST_UF") == QLatin1String("EX"); }
    bool mesmoEstado() const { return h.t("DEST_UF") == h.t("EMIT_UF"); }
    int idDest() const { return destEstrangeiro() ? 3 : mesmoEstado() ? 1 : 2; }
    bool semIE() const { return h.vazio("DEST_IE") || em(h.t("DEST_IND_IE"), {"9", "2"}); }
    // The recipient is a final consumer (the test the 3.10 layout writes as indFinal).
    bool consumidorFinal() const { return h.i("DEST_CONSUMIDOR_FINAL") == 1 || h.n("VALOR_ICMS_UF_DEST") > 0 || semIE(); }
    // A final consumer without registration in another state: the interstate sharing applies.
    bool consumidorFinalInterestadual() const { return consumidorFinal() && h.t("DEST_IND_IE") == QLatin1String("9") && idDest() == 2; }
    int indPres() const { return em(QString::number(finalidade()), {"2", "3"}) ? 0 : 9; }
    bool veiculo() const
    {
        const bool mesmoMunicipio = mesmoEstado() && h.t("DEST_CMUN") == h.t("EMIT_CMUN");
        if (h.i("NAO_ENVIAR_TRANSP_OP_INTERMUN") == 1 && !mesmoMunicipio)
            return false;
        return (!v400 && !veiculoEmTodoLeiaute) || destEstrangeiro() || mesmoEstado();
    }
};

struct CampoCabecalho
{
    const char *nome;
    Leiaute leiautes;
    QVariant (*valor)(const Nota &);
};

// The document block's fields, in the order of the text.
std::span<const CampoCabecalho> camposCabecalho();

// ---------------------------------------------------------------------------------------------------------
// The item fields.

struct Item
{
    Item(const Nota *n, Linha linha, int pos) : nota(n), r(linha), posicao(pos), m_codigo(r.t("TAG_ICMS")), m_cst(m_codigo.right(2)),
        m_csosn(em(m_codigo, {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"}))
    {
    }

    const Nota *nota = nullptr;
    Linha r;
    int posicao = 0; // row number, from 1

    const QString &codigo() const { return m_codigo; }
    const QString &cst() const { return m_cst; }
    bool csosn() const { return m_csosn; }
    // CST nn with any origin (a simplified-regime code is never a CST).
    bool cstEm(std::initializer_list<const char *> lista) const { return !csosn() && codigo().size() == 3 && em(cst(), lista); }
    bool codigoEm(std::initializer_list<const char *> lista) const { return em(codigo(), lista); }
    bool monofasico() const { return r.i("TRIBUTACAO_MONOFASICA") == 1; }
    bool embalado() const
    {
        return nota->instalacaoCaixas && nota->v400 && r.i("APURACAO_QUANTIDADE_EXPEDIDA") > 0 && r.i("QUANTIDADE_EMBALAGEM") > 1;
    }
    bool devolucaoValor() const { return r.t("TIPO_DEVOLUCAO") == QLatin1String("V"); }
    bool fcp() const { return r.n("PERC_FCP") != 0 && !nota->consumidorFinalInterestadual(); }
    // The codes whose group carries the substitution: CST 10, 30, 70, 90 and the simplified regime's 201, 202,
    // 203 and 900 (the national layout's groups require it for 201 to 203).
    bool st() const { return cstEm({"10", "30", "70", "90"}) || codigoEm({"201", "202", "203", "900"}); }
    bool desonerado() const { return !r.vazio("VALOR_ICMS_DESONERADO"); }
    bool diferido051() const { return codigo() == QLatin1String("051") && r.n("ICMS_DIFERIDO") > 0; }

private:
    QString m_codigo, m_cst;
    bool m_csosn;
};

struct CampoItem
{
    const char *nome;
    Leiaute leiautes;
    QVariant (*valor)(const Item &);
};

// The item block's fields, in the order of the text.
std::span<const CampoItem> camposItem();

// ---------------------------------------------------------------------------------------------------------
// Writing.

// One occurrence of a repeatable group: its opening line, the fields, its closing line.
void parte(QStringList &tx2, const char *nome, const LinhaConsulta &campos);

// The statements of a document, all by the invoice's key (:ID_NOTA).
enum class Sql {
    Cabecalho,
    Itens,
    Referencias,
    OutrasReferencias,
    Fatura,
    Duplicatas,
    Exportacao,
    Autorizados,
    Di,
    Adi,
    Credito,
    ExportacaoItem,
    ExportacaoIndireta,
    Combustivel,
    Cartao,
    ObsCont,
    PartesDosItens
};

// The statements of a document, in the order of Sql.
std::span<const char *const> consultas();
QString sql(Sql s);
db::Params porNota(int idNota);

// The rows of a part query of the invoice's items, by item key.
using PorItem = std::map<qlonglong, std::vector<int>>;
PorItem agruparPorItem(const Tabela &t);
const std::vector<int> &linhasDoItem(const PorItem &p, qlonglong item);

// A date of the layout (AAAA-MM-DD), whatever type the backend gives the column.
QVariant dataIso(const QVariant &v);
// The series of a referenced document without key: its number ("0" when it is not numeric).
QString serieReferencia(const QString &serie);
QString lpad14(const QString &cnpj);

// ---------------------------------------------------------------------------------------------------------

class MontadorTx2NFe
{
public:
    MontadorTx2NFe(db::Connection &c, int idNota, const ContextoTx2NFe &ctx) : m_c(c), m_id(idNota), m_ctx(ctx) {}

    QStringList montar(QString &chave);

private:
    void prepararNota(const QString &chave);
    void log(const QString &texto, bool erro = false);
    void validarCategoriaEntrada();
    void escreverCabecalho(QStringList &tx2);
    void escreverReferencias(QStringList &tx2);   // Tx2NFeReferencias.cpp
    void escreverCobranca(QStringList &tx2);
    void escreverExportacao(QStringList &tx2);
    void escreverObservacaoContribuinte(QStringList &tx2);
    void escreverAutorizados(QStringList &tx2);
    Tabela porItens(const QString &sql);          // Tx2NFeItens.cpp
    // The item blocks, their rows read one at a time; notes the codes the document's totals depend on.
    QStringList escreverItens();
    void verificarCodigosPagamento(const QString &tpag, const QDate &hoje); // Tx2NFePagamentos.cpp
    void escreverPagamentos(QStringList &tx2);
    void escreverEmails(QStringList &tx2);

    db::Connection &m_c;
    int m_id;
    const ContextoTx2NFe &m_ctx;
    Nota m_n;
    QString m_modelo;
};

} // namespace korva::edoc_manager::tx2nfe
