#include "platform/db/Lote.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Errors.h"
#include "platform/db/PostgresInternal.h"
#include "platform/db/RowsInternal.h"
#include "platform/db/SqlScanner.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace korva::db {

const Param *RowValues::find(const Params &row, int placeholder)
{
    const QString &name = m_names[placeholder];
    int &hint = m_hints[std::size_t(placeholder)];
    const QChar *&found = m_found[std::size_t(placeholder)];
    if (hint >= 0 && hint < row.count()) {
        const QString &there = row.at(hint).name;
        if (found && there.constData() == found && there.size() == name.size())
            return &row.at(hint);
        if (there.compare(name, Qt::CaseInsensitive) == 0) {
            found = there.constData();
            return &row.at(hint);
        }
    }
    // A name is given once in a row (set() finds it before it adds it).
    for (int k = 0; k < row.count(); ++k)
        if (row.at(k).name.compare(name, Qt::CaseInsensitive) == 0) {
            hint = k;
            found = row.at(k).name.constData();
            return &row.at(k);
        }
    return nullptr;
}

namespace {

// Rows of a statement of several rows, at most: on SQLite, and on PostgreSQL (where the rows of a round
// trip cost the server one statement each).
constexpr int kLinhasSqlite = 16;
constexpr int kLinhasPostgres = 16;
// Rows from which a batch of columns' values alone goes to PostgreSQL as unnested arrays: the server then
// prepares the row's expressions once, not once a row of each statement of several rows.
constexpr std::size_t kLinhasDesaninhadas = 32;

bool inicioNome(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Whether `sql` at `at` holds the keyword `palavra` as a word of its own.
bool palavraEm(QStringView sql, int at, QLatin1String palavra)
{
    const int n = int(palavra.size());
    if (at + n > sql.size() || sql.mid(at, n).compare(palavra, Qt::CaseInsensitive) != 0)
        return false;
    return (at == 0 || !inicioNome(sql[at - 1])) && (at + n == sql.size() || !inicioNome(sql[at + n]));
}

void exigeNome(const QString &nome)
{
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!simples.match(nome).hasMatch())
        throw DatabaseError(QStringLiteral("Nome de tabela ou coluna inválido: %1").arg(nome));
}

// Sets the value of a list's item `nome` in `p`, whose first `base` parameters are the statement's others:
// one of them of that name takes the value, as set() would give it; otherwise the item is added without
// searching the items added before it (their names differ from one another).
void defineNaLista(Params &p, int base, const QString &nome, const QVariant &valor, ParamType tipo)
{
    for (int i = 0; i < base; ++i)
        if (p.at(i).name.compare(nome, Qt::CaseInsensitive) == 0) {
            p.set(nome, valor, tipo);
            return;
        }
    p.add(nome, valor, tipo);
}

[[noreturn]] void recusaForma(const QString &sql)
{
    throw DatabaseError(QStringLiteral("Inserção em lote: o comando não é um INSERT terminado em sua lista VALUES."), sql);
}

// Undoes the batch's savepoint on SQLite; a failure there is not the one the caller is told.
void desfazSqlite(Connection &c)
{
    try {
        c.execute(QStringLiteral("ROLLBACK TO SAVEPOINT korva_lote"));
        c.execute(QStringLiteral("RELEASE SAVEPOINT korva_lote"));
    } catch (const DatabaseError &) {
    }
}

// Runs the single-row data change `sql` once per row, in order, each with its own values, as that many
// execute() calls would, all or nothing: outside a transaction in one of its own; inside one behind a
// savepoint, so that a failing row leaves none of the batch and the transaction goes on. The error is the
// failing row's own. `diretos`: see runPostgresRows. Each run of a statement has a cost of its own: `varias`
// (when given) writes the statement for several rows at once (see Lote::varias). Returns the rows changed.
int executaPorLinha(Connection &c, const QString &sql, const std::vector<Params> &linhas, const std::vector<bool> &diretos,
                    const std::function<QString(int)> &varias = {}, const QString &desaninhada = {})
{
    if (linhas.empty())
        return 0;
    if (linhas.size() == 1)
        return c.execute(sql, linhas.front());
    const TranslatedStatement t = c.dialect().translate(sql);
    if (t.isBlock || t.isNoOp || !isDataStatement(t.sql))
        throw DatabaseError(QStringLiteral("Comando em lote: só um comando de dados é executado linha a linha."), sql);
    if (t.usesSessionTables) // the session's copies are made by the layer on their first use
        c.query(QStringLiteral("SELECT 1 FROM %1 WHERE 1 = 0").arg(Dialect::sessionTables().constFirst()));
    std::optional<Transaction> propria;
    if (!c.inTransaction())
        propria.emplace(c);
    std::vector<RowsStatement> comandos;
    if (varias) {
        const int maior = c.backend() == Backend::SQLite ? kLinhasSqlite : kLinhasPostgres;
        for (int tamanho = maior; tamanho > 1; tamanho /= 2)
            if (std::size_t(tamanho) <= linhas.size()) {
                TranslatedStatement v = c.dialect().translate(varias(tamanho));
                if (v.parameters.size() == tamanho * t.parameters.size())
                    comandos.push_back({tamanho, std::move(v)});
            }
    }
    comandos.push_back({1, t});
    c.noteCommand(t.sql);
    int mudadas = 0;
    if (c.backend() == Backend::SQLite) {
        c.execute(QStringLiteral("SAVEPOINT korva_lote"));
        try {
            mudadas = runSqliteRows(c.qtDatabase(), comandos, linhas);
        } catch (...) {
            desfazSqlite(c);
            throw;
        }
        c.execute(QStringLiteral("RELEASE SAVEPOINT korva_lote"));
    } else {
        PostgresStatements *preparados = postgresStatementsOf(c.qtDatabase());
        if (!preparados)
            throw DatabaseError(QStringLiteral("Conexão fechada."), sql);
        PGconn *pg = postgresHandle(c.qtDatabase());
        std::optional<int> escritas;
        if (!desaninhada.isEmpty() && linhas.size() >= kLinhasDesaninhadas && !t.usesSessionTables)
            escritas = runPostgresUnnest(pg, *preparados, t, c.dialect().translate(desaninhada), linhas);
        mudadas = escritas ? *escritas : runPostgresRows(pg, *preparados, comandos, linhas, diretos);
    }
    if (propria)
        propria->commit();
    return mudadas;
}

} // namespace

Lote::Lote(Connection &c, const QString &insercao) : m_c(c), m_insercao(insercao)
{
    const QStringView sql(insercao);
    const int inicio = skipSqlBlanks(sql, 0);
    if (!palavraEm(sql, inicio, QLatin1String("INSERT")))
        recusaForma(insercao);
    // VALUES outside parentheses, quotes and comments, then its tuple.
    int profundidade = 0;
    int valores = -1;
    for (int i = inicio; i < sql.size() && valores < 0;) {
        const SqlPiece p = sqlPieceAt(sql, i);
        if (p.kind != SqlPieceKind::Code) {
            i = p.end;
            continue;
        }
        const QChar ch = sql[i];
        if (ch == QLatin1Char('('))
            ++profundidade;
        else if (ch == QLatin1Char(')'))
            --profundidade;
        else if (ch == QLatin1Char(':') && i + 1 < sql.size() && inicioNome(sql[i + 1]))
            recusaForma(insercao); // a value outside the tuple would be shared by every row
        else if (profundidade == 0 && palavraEm(sql, i, QLatin1String("VALUES")))
            valores = i + 6;
        ++i;
    }
    if (valores < 0)
        recusaForma(insercao);
    const int abre = skipSqlBlanks(sql, valores);
    if (abre >= sql.size() || sql[abre] != QLatin1Char('('))
        recusaForma(insercao);
    // The tuple's parameters in order; an item of the tuple that is one parameter alone is a column's value.
    int fecha = -1;
    profundidade = 0;
    int parametroDoItem = -1; // the item's one parameter so far
    bool outroNoItem = false; // the item holds something else
    const auto fimDoItem = [&] {
        if (parametroDoItem >= 0 && !outroNoItem)
            m_diretos[std::size_t(parametroDoItem)] = true;
        parametroDoItem = -1;
        outroNoItem = false;
    };
    for (int i = abre; i < sql.size() && fecha < 0;) {
        const SqlPiece p = sqlPieceAt(sql, i);
        if (p.kind != SqlPieceKind::Code) {
            if (!p.isComment())
                outroNoItem = true;
            i = p.end;
            continue;
        }
        const QChar ch = sql[i];
        if (ch == QLatin1Char('(')) {
            if (++profundidade > 1)
                outroNoItem = true;
        } else if (ch == QLatin1Char(')')) {
            if (--profundidade == 0) {
                fimDoItem();
                fecha = i;
            }
        } else if (ch == QLatin1Char(',') && profundidade == 1) {
            fimDoItem();
        } else if (ch == QLatin1Char(':') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char(':')) {
            outroNoItem = true; // a cast
            ++i;
        } else if (ch == QLatin1Char(':') && i + 1 < sql.size() && inicioNome(sql[i + 1])) {
            int fim = i + 1;
            while (fim < sql.size() && inicioNome(sql[fim]))
                ++fim;
            if (profundidade == 1 && parametroDoItem < 0)
                parametroDoItem = int(m_diretos.size());
            else
                outroNoItem = true;
            m_diretos.push_back(false);
            m_posicoes.push_back(i - abre);
            m_fins.push_back(fim - abre);
            i = fim;
            continue;
        } else if (palavraEm(sql, i, QLatin1String("SELECT"))) {
            m_consulta = true;
            outroNoItem = true;
        } else if (!ch.isSpace()) {
            outroNoItem = true;
        }
        ++i;
    }
    if (fecha < 0 || !isSqlCommentOnly(sql.mid(fecha + 1)))
        recusaForma(insercao);
    m_cabeca = sql.left(abre).toString();
    m_tupla = sql.mid(abre, fecha - abre + 1).toString();
    if (!m_consulta)
        m_desaninhada = desaninhada(sql.left(valores - 6).toString());
}

QString Lote::desaninhada(const QString &cabeca) const
{
    // The tuple's items: each a parameter alone, or the parameter or a literal in its place
    // (COALESCE(:NOME, 0)); any other item keeps the rows in their statements.
    static const QRegularExpression sozinho(QStringLiteral("^\\s*:[A-Za-z0-9_]+\\s*$"));
    static const QRegularExpression ouLiteral(
        QStringLiteral("^\\s*COALESCE\\s*\\(\\s*:[A-Za-z0-9_]+\\s*,\\s*('[^']*'|-?[0-9]+(\\.[0-9]+)?)\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringView tupla(m_tupla);
    QString itens;
    int de = 1;
    int profundidade = 0;
    std::size_t parametro = 0;
    for (int i = 0; i < tupla.size();) {
        const SqlPiece p = sqlPieceAt(tupla, i);
        if (p.isComment())
            return {};
        if (p.kind != SqlPieceKind::Code) {
            i = p.end;
            continue;
        }
        const QChar ch = tupla[i];
        if (ch == QLatin1Char('('))
            ++profundidade;
        else if (ch == QLatin1Char(')'))
            --profundidade;
        if ((ch == QLatin1Char(',') && profundidade == 1) || (ch == QLatin1Char(')') && profundidade == 0)) {
            const QString item = tupla.mid(de, i - de).toString();
            if (!sozinho.match(item).hasMatch() && !ouLiteral.match(item).hasMatch())
                return {};
            // The item with its parameter read from the arrays' row.
            const int inicio = m_posicoes[parametro] - de;
            const int fim = m_fins[parametro] - de;
            itens += (parametro > 0 ? QStringLiteral(", ") : QString()) + item.left(inicio) + QStringLiteral("korva_u.c") +
                     QString::number(parametro) + item.mid(fim);
            ++parametro;
            de = i + 1;
        }
        ++i;
    }
    if (parametro == 0 || parametro != m_posicoes.size())
        return {};
    QString sql = cabeca + QStringLiteral(" SELECT ") + itens + QStringLiteral(" FROM unnest(");
    QString colunas;
    for (std::size_t k = 0; k < parametro; ++k) {
        sql += (k > 0 ? QStringLiteral(", :korva_a") : QStringLiteral(":korva_a")) + QString::number(k);
        colunas += (k > 0 ? QStringLiteral(", c") : QStringLiteral("c")) + QString::number(k);
    }
    return sql + QStringLiteral(") korva_u(") + colunas + QLatin1Char(')');
}

QString Lote::varias(int linhas) const
{
    QString sql = m_cabeca;
    sql.reserve(m_cabeca.size() + linhas * (m_tupla.size() + 8 * int(m_posicoes.size()) + 2));
    for (int k = 0; k < linhas; ++k) {
        if (k > 0)
            sql += QLatin1String(", ");
        const QString sufixo = QStringLiteral("__") + QString::number(k);
        int de = 0;
        for (std::size_t p = 0; p < m_posicoes.size(); ++p) {
            sql += QStringView(m_tupla).mid(de, m_fins[p] - de);
            sql += sufixo;
            de = m_fins[p];
        }
        sql += QStringView(m_tupla).mid(de);
    }
    return sql;
}

void Lote::adiciona(const Params &linha)
{
    m_linhas.push_back(linha);
}

void Lote::adiciona(Params &&linha)
{
    m_linhas.push_back(std::move(linha));
}

int Lote::executa()
{
    const std::vector<Params> linhas = std::move(m_linhas);
    m_linhas.clear();
    // A subquery of the tuple sees the rows written before its own in the single-row statements: such rows
    // go one statement each.
    if (m_consulta)
        return executaPorLinha(m_c, m_insercao, linhas, m_diretos);
    return executaPorLinha(m_c, m_insercao, linhas, m_diretos, [this](int n) { return varias(n); }, m_desaninhada);
}

namespace {

// Whether two values bind alike: both null, or of one type with equal values.
bool mesmoValor(const Param *a, const Param *b)
{
    if (!a || !b)
        return a == b;
    if (a->value.isNull() || b->value.isNull())
        return a->value.isNull() && b->value.isNull() && a->type == b->type;
    return a->type == b->type && a->value.metaType() == b->value.metaType() && a->value == b->value;
}

// The keys as one PostgreSQL array literal ("{1,2,\"a b\"}"), when every key is a whole number or a text (or
// null); nothing for keys of other types, which go in a list.
std::optional<QString> arrayDeChaves(const std::vector<Params> &linhas, const QString &nome)
{
    QString array(QLatin1Char('{'));
    for (std::size_t k = 0; k < linhas.size(); ++k) {
        if (k > 0)
            array += QLatin1Char(',');
        const Param *p = linhas[k].find(nome);
        const QVariant v = p ? normalizedValue(*p) : QVariant();
        if (v.isNull()) {
            array += QStringLiteral("NULL");
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            array += QString::number(v.toLongLong());
            break;
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (!std::isfinite(d) || d != std::trunc(d) || std::abs(d) > 9.0e15)
                return std::nullopt;
            array += QString::number(qlonglong(d));
            break;
        }
        case QMetaType::QString: {
            QString t = v.toString();
            t.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
            array += QLatin1Char('"') + t + QLatin1Char('"');
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return array + QLatin1Char('}');
}

// The one "UPDATE tabela SET c = :c WHERE k = :k AND ... AND outra IN (...)" that does what the rows' single-row
// statements do, when there are several rows, all with the same values but in one key, and few enough for one
// list; the list filled up to a power of two by repeating its last value (which changes no row), so that the
// statement has a handful of texts. On PostgreSQL the keys go as one array ("outra = ANY(:lista)"): one text for
// any number of rows, and the plan the server keeps for it finds the rows through the key's index (with a list
// of parameters, a plan kept while the table was small compares every row of the grown table with every key).
std::optional<std::pair<QString, Params>> umaAtualizacao(Backend backend, const QString &tabela, const QStringList &chaves, const QStringList &colunas,
                                                         const std::vector<Params> &linhas)
{
    constexpr std::size_t kMaisLinhas = 1024;
    if (linhas.size() < 2 || linhas.size() > kMaisLinhas)
        return std::nullopt;
    const Params &primeira = linhas.front();
    const auto iguais = [&](const QString &n) {
        return std::all_of(linhas.begin(), linhas.end(), [&](const Params &l) { return mesmoValor(primeira.find(n), l.find(n)); });
    };
    if (!std::all_of(colunas.begin(), colunas.end(), iguais))
        return std::nullopt;
    QStringList outras;
    for (const QString &n : chaves)
        if (!iguais(n))
            outras << n;
    if (outras.size() != 1)
        return std::nullopt;
    const QString varia = outras.constFirst();
    QStringList atribuicoes, condicoes, lista;
    Params p;
    for (const QString &n : colunas) {
        atribuicoes << n + QStringLiteral(" = :") + n;
        if (const Param *v = primeira.find(n))
            p.set(n, v->value, v->type);
    }
    for (const QString &n : chaves) {
        if (n == varia)
            continue;
        condicoes << n + QStringLiteral(" = :") + n;
        if (const Param *v = primeira.find(n))
            p.set(n, v->value, v->type);
    }
    const std::optional<QString> array = backend == Backend::PostgreSQL ? arrayDeChaves(linhas, varia) : std::nullopt;
    if (array) {
        const QString n = varia + QStringLiteral("__LISTA");
        condicoes << varia + QStringLiteral(" = ANY(:") + n + QLatin1Char(')');
        p.set(n, *array, ParamType::String);
        return std::pair{QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabela, atribuicoes.join(QStringLiteral(", ")), condicoes.join(QStringLiteral(" AND "))), p};
    }
    std::size_t tamanho = 1;
    while (tamanho < linhas.size())
        tamanho *= 2;
    const int base = p.count();
    p.reserve(base + int(tamanho));
    for (std::size_t k = 0; k < tamanho; ++k) {
        const QString n = varia + QStringLiteral("__") + QString::number(k);
        lista << QLatin1Char(':') + n;
        const Param *v = linhas[std::min(k, linhas.size() - 1)].find(varia);
        defineNaLista(p, base, n, v ? v->value : QVariant(), v ? v->type : ParamType::Unknown);
    }
    condicoes << varia + QStringLiteral(" IN (") + lista.join(QStringLiteral(", ")) + QLatin1Char(')');
    return std::pair{QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabela, atribuicoes.join(QStringLiteral(", ")), condicoes.join(QStringLiteral(" AND "))), p};
}

} // namespace

int atualizaEmLote(Connection &c, const QString &tabela, const QStringList &chaves, const QStringList &colunas, const std::vector<Params> &linhas)
{
    exigeNome(tabela);
    if (chaves.isEmpty() || colunas.isEmpty())
        throw DatabaseError(QStringLiteral("Atualização em lote sem chave ou sem coluna."));
    for (const QStringList *nomes : {&chaves, &colunas})
        for (const QString &n : *nomes)
            exigeNome(n);
    // The last values of each key, in the order the keys first came.
    std::vector<Params> unicas;
    QHash<QString, std::size_t> posicao;
    for (const Params &l : linhas) {
        QString k;
        for (const QString &n : chaves)
            k += l.value(n).toString() + QChar(0x1f);
        const auto it = posicao.constFind(k);
        if (it == posicao.constEnd()) {
            posicao.insert(k, unicas.size());
            unicas.push_back(l);
        } else {
            unicas[*it] = l;
        }
    }
    // "UPDATE tabela SET c = :c, ... WHERE k = :k AND ...", once per key: the new values are the columns' own.
    QStringList atribuicoes, condicoes;
    for (const QString &n : colunas)
        atribuicoes << n + QStringLiteral(" = :") + n;
    for (const QString &n : chaves)
        condicoes << n + QStringLiteral(" = :") + n;
    // Rows that set the same values and differ only in their last key are one statement, the last key an IN
    // list. One statement changes all of them or none; when it fails, the rows go one statement each below,
    // for the failing row's own error.
    if (const auto uma = umaAtualizacao(c.backend(), tabela, chaves, colunas, unicas)) {
        try {
            return c.execute(uma->first, uma->second);
        } catch (const DatabaseError &) {
        }
    }
    std::vector<bool> diretos(std::size_t(colunas.size() + chaves.size()), false);
    std::fill_n(diretos.begin(), colunas.size(), true);
    return executaPorLinha(c, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabela, atribuicoes.join(QStringLiteral(", ")), condicoes.join(QStringLiteral(" AND "))),
                           unicas, diretos);
}

void consultaEmLista(Connection &c, const QString &sql, const QString &nome, const QVariantList &valores, ParamType tipo, const Params &outros,
                     const std::function<void(const QVector<QVariant> &)> &cada)
{
    constexpr int kPorComando = 512; // well inside the thousand expressions an IN list may hold
    const QString marca = QLatin1Char(':') + nome;
    for (int de = 0; de < valores.size(); de += kPorComando) {
        const int quantos = std::min<int>(kPorComando, int(valores.size()) - de);
        int tamanho = 1;
        while (tamanho < quantos)
            tamanho *= 2;
        QString lista;
        Params p = outros;
        p.reserve(outros.count() + tamanho);
        for (int k = 0; k < tamanho; ++k) {
            const QString n = nome + QStringLiteral("__") + QString::number(k);
            lista += (k > 0 ? QStringLiteral(", :") : QStringLiteral(":")) + n;
            defineNaLista(p, outros.count(), n, valores[de + std::min(k, quantos - 1)], tipo);
        }
        QString texto = sql;
        texto.replace(marca, lista, Qt::CaseInsensitive);
        c.forEachRow(texto, p, cada);
    }
}

std::vector<qint64> valoresSequencia(Connection &c, const QString &sequencia, int n)
{
    std::vector<qint64> valores;
    if (n <= 0)
        return valores;
    if (c.backend() == Backend::SQLite)
        return c.nextSqliteSequenceValues(sequencia, n);
    valores.reserve(std::size_t(n));
    const QString nome = sequencia.trimmed().toUpper();
    static const QRegularExpression seguro(QStringLiteral("^[A-Z_][A-Z0-9_$#]*(\\.[A-Z_][A-Z0-9_$#]*)?$"));
    if (!seguro.match(nome).hasMatch())
        throw SequenceNotFound(sequencia);
    try {
        c.forEachRow(QStringLiteral("SELECT nextval(:SEQUENCIA) FROM generate_series(1, :QUANTOS)"),
                     Params{}.set(QStringLiteral("SEQUENCIA"), nome.toLower()).set(QStringLiteral("QUANTOS"), n, ParamType::Integer),
                     [&](const ResultSet::Row &r) { valores.push_back(r.value(0).toLongLong()); });
    } catch (const DatabaseError &e) {
        if (e.nativeCode() == QLatin1String("42P01"))
            throw SequenceNotFound(nome);
        throw;
    }
    return valores;
}

} // namespace korva::db
