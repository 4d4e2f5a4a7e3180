#include "platform/db/Lote.h"

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/SqlScanner.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace korva::db {

namespace {

// Parameters of all the rows of one statement, at most (both backends take more; SQLite 32,766).
constexpr int kParametrosPorComando = 30000;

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

// The sizes of the statements for `linhas` rows: full ones of `maximo`, then the rest in powers of two.
std::vector<int> tamanhosComandos(int linhas, int maximo)
{
    std::vector<int> tamanhos;
    int resto = linhas;
    for (; resto >= maximo; resto -= maximo)
        tamanhos.push_back(maximo);
    for (int t = Lote::kLinhasPorComando; t >= 1; t /= 2)
        if (resto >= t) {
            tamanhos.push_back(t);
            resto -= t;
        }
    return tamanhos;
}

void exigeNome(const QString &nome)
{
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!simples.match(nome).hasMatch())
        throw DatabaseError(QStringLiteral("Nome de tabela ou coluna inválido: %1").arg(nome));
}

[[noreturn]] void recusaForma(const QString &sql)
{
    throw DatabaseError(QStringLiteral("Inserção em lote: o comando não é um INSERT terminado em sua lista VALUES."), sql);
}

} // namespace

Lote::Lote(Connection &c, const QString &insercao) : m_c(c)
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
    int fecha = -1;
    profundidade = 0;
    for (int i = abre; i < sql.size() && fecha < 0;) {
        const SqlPiece p = sqlPieceAt(sql, i);
        if (p.kind != SqlPieceKind::Code) {
            i = p.end;
            continue;
        }
        const QChar ch = sql[i];
        if (ch == QLatin1Char('(')) {
            ++profundidade;
        } else if (ch == QLatin1Char(')')) {
            if (--profundidade == 0)
                fecha = i;
        } else if (ch == QLatin1Char(':') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char(':')) {
            ++i; // a cast
        } else if (ch == QLatin1Char(':') && i + 1 < sql.size() && inicioNome(sql[i + 1])) {
            int fim = i + 1;
            while (fim < sql.size() && inicioNome(sql[fim]))
                ++fim;
            m_posicoes.push_back(i - abre);
            m_fins.push_back(fim - abre);
            const QString nome = sql.mid(i + 1, fim - i - 1).toString();
            if (!m_parametros.contains(nome, Qt::CaseInsensitive))
                m_parametros << nome;
            i = fim;
            continue;
        }
        ++i;
    }
    if (fecha < 0 || !isSqlCommentOnly(sql.mid(fecha + 1)))
        recusaForma(insercao);
    m_cabeca = sql.left(abre).toString();
    m_tupla = sql.mid(abre, fecha - abre + 1).toString();
    m_maximo = std::clamp(kParametrosPorComando / std::max<int>(1, int(m_posicoes.size())), 1, kLinhasPorComando);
}

void Lote::adiciona(const Params &linha)
{
    m_linhas.push_back(linha);
}

QString Lote::comando(int linhas) const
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

int Lote::executa()
{
    std::vector<Params> linhas = std::move(m_linhas);
    m_linhas.clear();
    if (linhas.empty())
        return 0;
    const std::vector<int> tamanhos = tamanhosComandos(int(linhas.size()), m_maximo);
    std::optional<Transaction> propria;
    if (tamanhos.size() > 1 && !m_c.inTransaction())
        propria.emplace(m_c);
    int escritas = 0;
    std::size_t proxima = 0;
    for (int tamanho : tamanhos) {
        Params todos;
        for (int k = 0; k < tamanho; ++k) {
            const Params &linha = linhas[proxima + std::size_t(k)];
            const QString sufixo = QStringLiteral("__") + QString::number(k);
            for (const QString &nome : m_parametros) {
                const Param *p = linha.find(nome);
                Param &destino = todos[nome + sufixo];
                if (p) {
                    destino.value = p->value;
                    destino.type = p->type;
                }
            }
        }
        escritas += m_c.execute(comando(tamanho), todos);
        proxima += std::size_t(tamanho);
    }
    if (propria)
        propria->commit();
    return escritas;
}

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
    if (unicas.empty())
        return 0;
    const std::vector<int> tamanhos = tamanhosComandos(int(unicas.size()), Lote::kLinhasPorComando);
    std::optional<Transaction> propria;
    if (tamanhos.size() > 1 && !c.inTransaction())
        propria.emplace(c);
    int mudadas = 0;
    std::size_t proxima = 0;
    for (const int tamanho : tamanhos) {
        Params p;
        QStringList condicoes; // of each row
        for (int k = 0; k < tamanho; ++k) {
            const Params &l = unicas[proxima + std::size_t(k)];
            const QString sufixo = QStringLiteral("__") + QString::number(k);
            QStringList partes;
            for (const QString &n : chaves)
                partes << n + QStringLiteral(" = :") + n + sufixo;
            condicoes << partes.join(QStringLiteral(" AND "));
            for (const QStringList *nomes : {&chaves, &colunas})
                for (const QString &n : *nomes) {
                    Param &destino = p[n + sufixo];
                    if (const Param *origem = l.find(n)) {
                        destino.value = origem->value;
                        destino.type = origem->type;
                    }
                }
        }
        QStringList atribuicoes;
        for (const QString &coluna : colunas) {
            QString caso = coluna + QStringLiteral(" = CASE");
            for (int k = 0; k < tamanho; ++k)
                caso += QStringLiteral(" WHEN ") + condicoes[k] + QStringLiteral(" THEN :") + coluna + QStringLiteral("__") + QString::number(k);
            atribuicoes << caso + QStringLiteral(" ELSE ") + coluna + QStringLiteral(" END");
        }
        QString onde;
        if (chaves.size() == 1) {
            QStringList lista;
            for (int k = 0; k < tamanho; ++k)
                lista << QLatin1Char(':') + chaves[0] + QStringLiteral("__") + QString::number(k);
            onde = chaves[0] + QStringLiteral(" IN (") + lista.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else {
            onde = QLatin1Char('(') + condicoes.join(QStringLiteral(") OR (")) + QLatin1Char(')');
        }
        mudadas += c.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabela, atribuicoes.join(QStringLiteral(", ")), onde), p);
        proxima += std::size_t(tamanho);
    }
    if (propria)
        propria->commit();
    return mudadas;
}

void consultaEmLista(Connection &c, const QString &sql, const QString &nome, const QVariantList &valores, ParamType tipo, const Params &outros,
                     const std::function<void(const QVector<QVariant> &)> &cada)
{
    constexpr int kPorComando = 256;
    const QString marca = QLatin1Char(':') + nome;
    for (int de = 0; de < valores.size(); de += kPorComando) {
        const int quantos = std::min<int>(kPorComando, int(valores.size()) - de);
        int tamanho = 1;
        while (tamanho < quantos)
            tamanho *= 2;
        QString lista;
        Params p = outros;
        for (int k = 0; k < tamanho; ++k) {
            const QString n = nome + QStringLiteral("__") + QString::number(k);
            lista += (k > 0 ? QStringLiteral(", :") : QStringLiteral(":")) + n;
            p.set(n, valores[de + std::min(k, quantos - 1)], tipo);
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
    valores.reserve(std::size_t(n));
    if (c.backend() == Backend::SQLite) {
        for (int i = 0; i < n; ++i)
            valores.push_back(c.nextSequenceValue(sequencia));
        return valores;
    }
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
