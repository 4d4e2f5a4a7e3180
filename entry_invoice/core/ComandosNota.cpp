#include "entry_invoice/core/ComandosNota.h"

namespace korva::entry_invoice {

void ComandosNota::antes(const QString &sql)
{
    const int indice = m_indice++;
    if (m_gancho)
        m_gancho(indice, sql);
}

db::ResultSet ComandosNota::consulta(const QString &sql, const db::Params &params)
{
    antes(sql);
    return m_c.query(sql, params);
}

int ComandosNota::executa(const QString &sql, const db::Params &params)
{
    antes(sql);
    db::Params p = params;
    return m_c.execute(sql, p);
}

int ComandosNota::executaSaida(const QString &sql, db::Params &params)
{
    antes(sql);
    return m_c.execute(sql, params);
}

QVariant ComandosNota::escalar(const QString &sql, const db::Params &params)
{
    antes(sql);
    return m_c.scalar(sql, params);
}

qint64 ComandosNota::proximoSequencial(const QString &sequence)
{
    antes(sequence);
    return m_c.nextSequenceValue(sequence);
}

int ComandosNota::executaLote(const QString &sql, const std::vector<db::Params> &linhas)
{
    return executaLote(sql, std::vector<db::Params>(linhas));
}

int ComandosNota::executaLote(const QString &sql, std::vector<db::Params> &&linhas)
{
    db::Lote lote(m_c, sql);
    for (db::Params &linha : linhas) {
        antes(sql);
        lote.adiciona(std::move(linha));
    }
    return lote.executa();
}

int ComandosNota::atualizaEmLote(const QString &tabela, const QStringList &chaves, const QStringList &colunas, const std::vector<db::Params> &linhas)
{
    QStringList atribuicoes, condicoes;
    for (const QString &n : colunas)
        atribuicoes << n + QStringLiteral(" = :") + n;
    for (const QString &n : chaves)
        condicoes << n + QStringLiteral(" = :") + n;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabela, atribuicoes.join(QStringLiteral(", ")), condicoes.join(QStringLiteral(" AND ")));
    for (std::size_t i = 0; i < linhas.size(); ++i)
        antes(sql);
    return db::atualizaEmLote(m_c, tabela, chaves, colunas, linhas);
}

void ComandosNota::chamaEmLote(const QString &rotina, std::vector<db::Params> &chamadas)
{
    for (std::size_t i = 0; i < chamadas.size(); ++i)
        antes(rotina);
    m_c.callMany(rotina, chamadas);
}

std::vector<qint64> ComandosNota::proximosSequenciais(const QString &sequence, int n)
{
    for (int i = 0; i < n; ++i)
        antes(sequence);
    return db::valoresSequencia(m_c, sequence, n);
}

double valorNumero(const QVariant &v)
{
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

QString valorTexto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

bool valorVazio(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return false; // a number's text is never blank: not written out to be looked at
    default:
        return v.toString().trimmed().isEmpty();
    }
}

QVariant numeroOuNulo(const QVariant &v)
{
    return valorVazio(v) ? QVariant() : QVariant(valorNumero(v));
}

QDate valorData(const QVariant &v)
{
    if (v.isNull())
        return {};
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

db::Params chaveNumerica(const QString &nome, double valor)
{
    return db::Params{}.set(nome, valor, db::ParamType::Float);
}

QString numeroCurto(double n)
{
    return QString::number(n, 'g', 15);
}

} // namespace korva::entry_invoice
