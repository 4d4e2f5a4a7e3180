#include "payables/core/ReciboPagar.h"

#include "payables/core/TituloPagarValores.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/formats/Numbers.h"

#include <QHash>

#include <algorithm>

namespace korva::payables {

using db::Params;
using db::ParamType;

namespace {

const char *const kMeses[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO", "AGOSTO", "SETEMBRO",
                              "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

QDate dia(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

double numero(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// An integral code as text ("341", never "341.0").
QString codigo(const QVariant &v)
{
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

// The chosen titles of a party.
const char *kDaParte = "T.SEQUENCIAL_TITULO_PAGAR IN (SELECT CAST(CI.NUMERO AS INTEGER) FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 0) "
                       "AND ((:cliente = 1 AND T.CODIGO_CLIENTE = :parte) OR (:cliente = 0 AND T.CODIGO_CLIENTE IS NULL AND T.CODIGO_FORNECEDOR = :parte))";

Params daParte(const ParteRecibo &parte)
{
    Params p;
    p.set(QStringLiteral("cliente"), parte.cliente ? 1 : 0, ParamType::Integer);
    p.set(QStringLiteral("parte"), parte.codigo.toDouble(), ParamType::Float);
    return p;
}

void defineDia(Params &p, const char *inicio, const char *fim, const QDate &data)
{
    p.set(QString::fromLatin1(inicio), data.isValid() ? QVariant(data.startOfDay()) : QVariant(), ParamType::DateTime);
    p.set(QString::fromLatin1(fim), data.isValid() ? QVariant(data.addDays(1).startOfDay()) : QVariant(), ParamType::DateTime);
}

// Settlement types that pay a title.
const char *kTipoQuePaga = "TB.PAGAR = 1 AND TB.TIPO IN ('B', 'C', 'D')";

// The party's data: supplier with its entity's address, or client.
struct DadosParte
{
    QString tipoPessoa, razaoSocial, endereco, uf, cidade, cnpj, fone, banco, agencia, conta;
};

QString juntaEndereco(const QString &rua, const QString &numero)
{
    return numero.isEmpty() ? rua : rua + QStringLiteral(", ") + numero;
}

QString comDigito(const QVariant &numero, const QVariant &digito)
{
    if (numero.isNull())
        return {};
    const QString d = texto(digito);
    return d.isEmpty() ? codigo(numero) : codigo(numero) + QLatin1Char('-') + d;
}

DadosParte leParte(db::Connection &c, const ParteRecibo &parte)
{
    DadosParte d;
    Params p;
    p.set(QStringLiteral("codigo"), parte.codigo.toDouble(), ParamType::Float);
    // The same columns for both: a client has no bank account.
    const db::ResultSet rs =
        parte.cliente ? c.query(QStringLiteral("SELECT TIPO_PESSOA, RAZAO_SOCIAL, ENDERECO, NUMERO, UF, CIDADE, CGC, FONE, NULL, NULL, NULL, NULL, NULL "
                                               "FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :codigo"),
                                p)
                      : c.query(QStringLiteral("SELECT F.TIPO_PESSOA, F.RAZAO_SOCIAL, COALESCE(E.ENDERECO, F.ENDERECO), E.NUMERO, COALESCE(E.UF, F.UF), "
                                               "E.CIDADE, F.CGC, E.FONE, F.CODIGO_BANCO, F.CODIGO_AGENCIA, F.DIGITO_AGENCIA, "
                                               "F.CONTA_CORRENTE_FORNECEDOR, F.DIGITO_CONTA_CORRENTE "
                                               "FROM KORVA_MAT.FORNECEDOR F LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE "
                                               "WHERE F.CODIGO_FORNECEDOR = :codigo"),
                                p);
    if (rs.isEmpty())
        return d;
    d.tipoPessoa = texto(rs.value(0, 0));
    d.razaoSocial = texto(rs.value(0, 1));
    d.endereco = juntaEndereco(texto(rs.value(0, 2)), texto(rs.value(0, 3)));
    d.uf = texto(rs.value(0, 4));
    d.cidade = texto(rs.value(0, 5));
    d.cnpj = texto(rs.value(0, 6));
    d.fone = texto(rs.value(0, 7));
    d.banco = codigo(rs.value(0, 8));
    d.agencia = comDigito(rs.value(0, 9), rs.value(0, 10));
    d.conta = comDigito(rs.value(0, 11), rs.value(0, 12));
    return d;
}

// One chosen title with what the receipts compute of it.
struct TituloEscolhido
{
    ParteRecibo parte;
    QVariant sequencial, empresa;
    QString numero, observacao;
    QDate emissao, vencimento, vencimentoOriginal, baixa;
    double valor = 0, liquido = 0;
    double multa = 0, multaA = 0, mora = 0, juros = 0, desconto = 0, descontoA = 0, abatimento = 0, descontoDiario = 0;
};

// The days between two dates, 0 when either is missing.
qint64 dias(const QDate &de, const QDate &ate)
{
    return de.isValid() && ate.isValid() ? de.daysTo(ate) : 0;
}

QVector<TituloEscolhido> leTitulos(db::Connection &c, const QDate &hoje, const QVariant &somentePagosEm, bool filtraData)
{
    QString sql = QStringLiteral("SELECT T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_EMPRESA, T.CODIGO_FORNECEDOR, T.CODIGO_CLIENTE, T.NUMERO_TITULO, "
                                 "T.OBSERVACAO, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_BAIXA, T.VALOR_PAGO, "
                                 "T.VALOR, T.ABATIMENTO, T.MULTA, T.MORA_DIARIA, T.VALOR_JUROS, T.DESCONTO, T.DATA_DESCONTO, "
                                 "T.DESCONTO_DIARIO, T.TIPO_DESCONTO "
                                 "FROM KORVA_FIN.TITULO_PAGAR T "
                                 "WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT CAST(CI.NUMERO AS INTEGER) FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 0) "
                                 "AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS EP)");
    Params p;
    if (filtraData) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM KORVA_FIN.PAGAMENTO_TITULO PT WHERE PT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR "
                              "AND PT.DATA >= :dia_inicio AND PT.DATA < :dia_fim)");
        defineDia(p, "dia_inicio", "dia_fim", dia(somentePagosEm));
    }
    sql += QStringLiteral(" ORDER BY T.SEQUENCIAL_TITULO_PAGAR");
    const db::ResultSet rs = c.query(sql, p);
    QVector<TituloEscolhido> out;
    for (int i = 0; i < rs.rowCount(); ++i) {
        TituloEscolhido t;
        auto f = [&rs, i](int coluna) { return rs.value(i, coluna); };
        t.sequencial = f(0);
        t.empresa = f(1);
        t.parte.cliente = !f(3).isNull();
        t.parte.codigo = QVariant(qint64(numero(t.parte.cliente ? f(3) : f(2))));
        t.numero = texto(f(4));
        t.observacao = texto(f(5));
        t.emissao = dia(f(6));
        t.vencimento = dia(f(7));
        t.vencimentoOriginal = dia(f(8));
        t.baixa = dia(f(9));
        t.valor = numero(f(11));
        t.abatimento = numero(f(12));
        t.juros = numero(f(15));
        ValoresTitulo v;
        v.valor = t.valor;
        v.abatimento = t.abatimento;
        v.multa = numero(f(13));
        v.moraDiaria = numero(f(14));
        v.valorJuros = t.juros;
        v.desconto = numero(f(16));
        v.descTipoDesconto = texto(f(19)) == QLatin1String("P") ? QStringLiteral("%") : QStringLiteral("$");
        v.dataDesconto = dia(f(17));
        v.descontoDiario = numero(f(18));
        v.vencimentoOriginal = t.vencimentoOriginal;
        v.baixado = t.baixa.isValid();
        // A settled title is worth what was paid for it; an open one its net value today.
        t.liquido = t.baixa.isValid() ? numero(f(10)) : CalculaValorLiquido(v, hoje).liquido;
        const qint64 atraso = dias(t.vencimentoOriginal, hoje);
        t.multa = atraso > 0 ? v.multa : 0;
        t.mora = atraso > 0 ? atraso * v.moraDiaria : 0;
        t.descontoDiario = atraso < 0 ? -atraso * v.descontoDiario : 0;
        const qint64 ateBaixa = dias(t.vencimento, t.baixa.isValid() ? t.baixa : hoje);
        const bool liquidoIgual = qRound64(t.valor * 100) == qRound64(t.liquido * 100);
        t.desconto = liquidoIgual ? 0 : ateBaixa * v.desconto;
        t.descontoA = t.desconto;
        t.multaA = liquidoIgual ? 0 : ateBaixa * v.multa;
        out.push_back(t);
    }
    return out;
}

} // namespace

LayoutRecibo LayoutDoRecibo(const QVariant &configuracao)
{
    const QString v = texto(configuracao);
    if (v == QLatin1String("LAYOUT_B"))
        return LayoutRecibo::B;
    if (v == QLatin1String("LAYOUT_F"))
        return LayoutRecibo::F;
    if (v == QLatin1String("LAYOUT_E"))
        return LayoutRecibo::E;
    if (v == QLatin1String("LAYOUT_C"))
        return LayoutRecibo::C;
    if (v == QLatin1String("LAYOUT_D"))
        return LayoutRecibo::D;
    return LayoutRecibo::A;
}

bool LayoutPedeData(LayoutRecibo layout)
{
    return layout == LayoutRecibo::C || layout == LayoutRecibo::D;
}

QString DataPorExtenso(const QDate &data, bool aparaMes)
{
    if (!data.isValid())
        return {};
    QString mes = QString::fromUtf8(kMeses[data.month() - 1]);
    if (!aparaMes)
        mes = mes.leftJustified(9, QLatin1Char(' '));
    return QStringLiteral("%1 de %2 de %3").arg(data.day(), 2, 10, QLatin1Char('0')).arg(mes).arg(data.year());
}

QVariant DataReciboVinculada(const QDate &data, const QDate &hoje)
{
    if (!data.isValid() || data < QDate(1970, 1, 1) || data > hoje.addDays(3650))
        return QVariant();
    return QVariant(data.startOfDay());
}

QDate UltimaDataPagamento(db::Connection &c, const QVariant &sequencialTitulo)
{
    Params p;
    p.set(QStringLiteral("titulo"), sequencialTitulo.toDouble(), ParamType::Float);
    const db::ResultSet rs = c.query(QStringLiteral("SELECT MAX(PT.DATA) FROM KORVA_FIN.PAGAMENTO_TITULO PT "
                                                    "JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = PT.CODIGO_TIPO_BAIXA "
                                                    "WHERE PT.SEQUENCIAL_TITULO_PAGAR = :titulo AND ") +
                                         QString::fromLatin1(kTipoQuePaga) +
                                         QStringLiteral(" UNION ALL SELECT MAX(PF.DATA) FROM KORVA_FIN.PAGAMENTO_FATURA PF "
                                                        "JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = PF.CODIGO_TIPO_BAIXA "
                                                        "WHERE PF.SEQUENCIAL_TITULO_PAGAR = :titulo AND ") +
                                         QString::fromLatin1(kTipoQuePaga),
                                     p);
    QDate ultima;
    for (int i = 0; i < rs.rowCount(); ++i) {
        const QDate d = dia(rs.value(i, 0));
        if (d.isValid() && (!ultima.isValid() || d > ultima))
            ultima = d;
    }
    return ultima;
}

QString FormataCnpjCpf(const QString &numero)
{
    QString digitos;
    for (const QChar ch : numero)
        if (ch.isDigit())
            digitos += ch;
    if (digitos.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5").arg(digitos.mid(0, 2), digitos.mid(2, 3), digitos.mid(5, 3), digitos.mid(8, 4), digitos.mid(12, 2));
    if (digitos.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(digitos.mid(0, 3), digitos.mid(3, 3), digitos.mid(6, 3), digitos.mid(9, 2));
    // A CNPJ whose first 12 characters hold letters ("12ABC34501DE35").
    const QString cnpj = fiscal::documentoSemMascara(numero);
    if (fiscal::formatoCnpj(cnpj) && numero.trimmed().toUpper() == numero.trimmed())
        return QStringLiteral("%1.%2.%3/%4-%5").arg(cnpj.mid(0, 2), cnpj.mid(2, 3), cnpj.mid(5, 3), cnpj.mid(8, 4), cnpj.mid(12, 2));
    return numero.trimmed();
}

EmpresaRecibo LeEmpresaRecibo(db::Connection &c, const QVariant &codigoEmpresa)
{
    EmpresaRecibo e;
    Params p;
    p.set(QStringLiteral("empresa"), codigoEmpresa.toDouble(), ParamType::Float);
    const db::ResultSet rs = c.query(QStringLiteral("SELECT EM.CODIGO_EMPRESA, EM.RAZAO_SOCIAL, COALESCE(EN.UF, EM.UF), EN.ENDERECO, EN.NUMERO, EN.CIDADE, "
                                                    "EN.CEP, EN.FONE, EM.CGC, EM.INSCRICAO_ESTADUAL "
                                                    "FROM KORVA_FIS.EMPRESA EM LEFT JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = EM.ID_ENTIDADE "
                                                    "WHERE EM.CODIGO_EMPRESA = :empresa"),
                                     p);
    if (rs.isEmpty())
        return e;
    e.codigo = rs.value(0, 0);
    e.razaoSocial = texto(rs.value(0, 1));
    e.uf = texto(rs.value(0, 2));
    e.filial = juntaEndereco(texto(rs.value(0, 3)), texto(rs.value(0, 4)));
    e.cidade = texto(rs.value(0, 5));
    e.endereco = e.cidade + QLatin1Char('-') + texto(rs.value(0, 6));
    e.cidadeUf = e.cidade + QStringLiteral(" - ") + e.uf;
    e.fax = texto(rs.value(0, 7));
    e.cgc = texto(rs.value(0, 8));
    e.cgcFormatado = FormataCnpjCpf(e.cgc);
    e.inscricaoEstadual = texto(rs.value(0, 9));
    QString ie;
    for (const QChar ch : e.inscricaoEstadual)
        if (ch.isDigit())
            ie += ch;
    // The state registration in groups of three digits.
    for (int i = int(ie.size()) - 3; i > 0; i -= 3)
        ie.insert(i, QLatin1Char('.'));
    e.inscricaoFormatada = ie.isEmpty() ? e.inscricaoEstadual : ie;
    return e;
}

QVector<ReciboParte> LeRecibo(db::Connection &c, const QVariant &dataPagamento, LayoutRecibo layout, const QDate &hoje)
{
    const QVector<TituloEscolhido> titulos = leTitulos(c, hoje, dataPagamento, LayoutPedeData(layout));
    QVector<ReciboParte> out;
    QHash<QString, double> totalParte;
    const QDate data = dia(dataPagamento);
    for (const TituloEscolhido &t : titulos) {
        const int liquidada = t.baixa.isValid() ? 1 : 0;
        totalParte[QStringLiteral("%1:%2").arg(t.parte.cliente).arg(t.parte.codigo.toLongLong())] += t.valor;
        auto it = std::find_if(out.begin(), out.end(), [&](const ReciboParte &r) { return r.parte == t.parte && r.baixaLiquidada == liquidada; });
        if (it == out.end()) {
            ReciboParte r;
            r.parte = t.parte;
            r.codigoEmpresa = t.empresa;
            r.baixaLiquidada = liquidada;
            const DadosParte d = leParte(c, t.parte);
            r.tipoPessoa = d.tipoPessoa;
            r.razaoSocial = d.razaoSocial;
            r.endereco = d.endereco;
            r.uf = d.uf;
            r.cidade = d.cidade;
            r.cnpj = d.cnpj;
            r.fone = d.fone;
            r.banco = d.banco;
            r.agencia = d.agencia;
            r.conta = d.conta;
            r.cgc = FormataCnpjCpf(d.cnpj);
            const EmpresaRecibo e = LeEmpresaRecibo(c, t.empresa);
            r.razaoSocialEmpresa = e.razaoSocial;
            r.cidadeEmpresa = e.cidade;
            r.atualEmissao = DataPorExtenso(data.isValid() ? data : hoje);
            out.push_back(r);
            it = out.end() - 1;
        }
        it->valorLiquido += t.liquido;
        it->acrescimos += t.multa + t.mora + t.juros;
        it->descontos += t.desconto + t.abatimento + t.descontoDiario;
        it->valorTotal += t.valor;
        auto acrescenta = [](QString &lista, const QString &item) {
            if (item.isEmpty() || lista.split(QStringLiteral(", ")).contains(item))
                return;
            lista = lista.isEmpty() ? item : lista + QStringLiteral(", ") + item;
        };
        acrescenta(it->numeroTitulo, t.numero);
        acrescenta(it->emissao, t.emissao.toString(QStringLiteral("dd/MM/yyyy")));
        acrescenta(it->vencimento, t.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
        if (!t.observacao.isEmpty())
            it->observacao = it->observacao.isEmpty() ? t.observacao : it->observacao + QStringLiteral(" / ") + t.observacao;
    }
    for (ReciboParte &r : out)
        r.valorTitulo = totalParte.value(QStringLiteral("%1:%2").arg(r.parte.cliente).arg(r.parte.codigo.toLongLong()));
    return out;
}

QVector<ReciboTitulo> LeReciboLayoutA(db::Connection &c, const QDate &hoje)
{
    QVector<ReciboTitulo> out;
    for (const TituloEscolhido &t : leTitulos(c, hoje, QVariant(), false)) {
        ReciboTitulo r;
        r.parte = t.parte;
        r.valor = t.valor;
        r.acrescimos = t.multaA + t.mora + t.juros;
        r.descontos = t.descontoA + t.abatimento + t.descontoDiario;
        r.valorLiquido = t.liquido;
        r.numeroTitulo = t.numero;
        const EmpresaRecibo e = LeEmpresaRecibo(c, t.empresa);
        r.recebemosDe = QStringLiteral("Recebemos de ") + e.razaoSocial.toUpper();
        r.dataVencimentoDesc = e.cidade.toUpper() + QStringLiteral(", ") + DataPorExtenso(t.vencimento, false);
        const DadosParte d = leParte(c, t.parte);
        r.razaoSocial = d.razaoSocial;
        r.endereco = d.endereco;
        r.uf = d.uf;
        r.cidade = d.cidade;
        r.cgc = FormataCnpjCpf(d.cnpj);
        r.fone = d.fone;
        r.banco = d.banco;
        r.agencia = d.agencia;
        r.conta = d.conta;
        out.push_back(r);
    }
    return out;
}

QString FormataValorRecibo(double valor)
{
    return formats::FormatFloat(QStringLiteral("#,##0.00"), valor);
}

QVector<HistoricoPagamento> LeHistoricoPagamento(db::Connection &c, const ParteRecibo &parte, const QDate &data)
{
    Params p = daParte(parte);
    defineDia(p, "dia_inicio", "dia_fim", data);
    const QString daParteSql = QString::fromLatin1(kDaParte);
    const QString quePaga = QString::fromLatin1(kTipoQuePaga);
    // Origin 0: a payment with its bank movement; origin 1: an invoice payment (bank 0).
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT 0 ORIGEM, PT.DATA, T.DATA_BAIXA, PT.VALOR_LIQUIDO, TB.CODIGO_TIPO_BAIXA, TB.DESCRICAO, MB.DOCUMENTO, B.CODIGO_BANCO, B.NOME, "
                       "T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, PT.OBSERVACAO, I.CIFRA, PT.ID_PAGAMENTO_TITULO "
                       "FROM KORVA_FIN.PAGAMENTO_TITULO PT "
                       "JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PT.SEQUENCIAL_TITULO_PAGAR "
                       "JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = PT.CODIGO_TIPO_BAIXA "
                       "LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PT.SEQUENCIAL_MOVIMENTO_BANCARIO "
                       "LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE "
                       "LEFT JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA "
                       "LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = AG.CODIGO_BANCO "
                       "LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE "
                       "WHERE ") +
            daParteSql + QStringLiteral(" AND ") + quePaga +
            QStringLiteral(" AND PT.DATA >= :dia_inicio AND PT.DATA < :dia_fim "
                           "UNION ALL "
                           "SELECT 1 ORIGEM, PF.DATA, T.DATA_BAIXA, PF.VALOR, TB.CODIGO_TIPO_BAIXA, TB.DESCRICAO, T.NUMERO_TITULO, 0, NULL, "
                           "T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, PF.OBSERVACAO, I.CIFRA, PF.ID_PAGAMENTO_FATURA "
                           "FROM KORVA_FIN.PAGAMENTO_FATURA PF "
                           "JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PF.SEQUENCIAL_TITULO_PAGAR "
                           "JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = PF.CODIGO_TIPO_BAIXA "
                           "LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE "
                           "WHERE ") +
            daParteSql + QStringLiteral(" AND ") + quePaga + QStringLiteral(" AND PF.DATA >= :dia_inicio AND PF.DATA < :dia_fim ORDER BY 10, 1, 14"),
        p);
    // The settlement payments of each title on every date, and on this date.
    auto contaBaixas = [&c, &quePaga](const QVariant &titulo, const QDate &soNoDia) {
        Params q;
        q.set(QStringLiteral("titulo"), titulo.toDouble(), ParamType::Float);
        QString filtro;
        if (soNoDia.isValid()) {
            defineDia(q, "dia_inicio", "dia_fim", soNoDia);
            filtro = QStringLiteral(" AND X.DATA >= :dia_inicio AND X.DATA < :dia_fim");
        }
        return c.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM KORVA_FIN.PAGAMENTO_TITULO X JOIN KORVA_FIN.TIPO_BAIXA TB "
                                       "ON TB.CODIGO_TIPO_BAIXA = X.CODIGO_TIPO_BAIXA WHERE X.SEQUENCIAL_TITULO_PAGAR = :titulo AND ") +
                            quePaga + filtro +
                            QStringLiteral(") + (SELECT COUNT(*) FROM KORVA_FIN.PAGAMENTO_FATURA X JOIN KORVA_FIN.TIPO_BAIXA TB "
                                           "ON TB.CODIGO_TIPO_BAIXA = X.CODIGO_TIPO_BAIXA WHERE X.SEQUENCIAL_TITULO_PAGAR = :titulo AND ") +
                            quePaga + filtro + QStringLiteral(") FROM DUAL"),
                        q)
            .toInt();
    };
    QVector<HistoricoPagamento> out;
    double total = 0;
    QHash<qint64, int> baixas, baixasNoDia;
    for (int i = 0; i < rs.rowCount(); ++i) {
        const qint64 titulo = rs.value(i, 9).toLongLong();
        if (!baixas.contains(titulo)) {
            baixas.insert(titulo, contaBaixas(titulo, QDate()));
            baixasNoDia.insert(titulo, contaBaixas(titulo, data));
        }
        const bool fatura = rs.value(i, 0).toInt() == 1;
        const double valor = numero(rs.value(i, 3));
        total += valor;
        HistoricoPagamento h;
        h.dataPagamento = dia(rs.value(i, 1));
        h.dataBaixa = dia(rs.value(i, 2));
        h.qtdBaixas = baixas.value(titulo);
        h.sequencialTitulo = titulo;
        h.numeroTitulo = QStringLiteral("Título No. ") + texto(rs.value(i, 10)) + QStringLiteral(": ");
        h.observacao = texto(rs.value(i, 11));
        const QString banco = QStringLiteral(" do Banco ") + codigo(rs.value(i, 7).isNull() ? QVariant(0) : rs.value(i, 7)) + QStringLiteral(" - ") +
                              texto(rs.value(i, 8));
        h.descricao = rs.value(i, 4).toInt() == 29 ? QString(texto(rs.value(i, 5)) + banco)
                                                   : QString(texto(rs.value(i, 5)) + QStringLiteral(" Nº ") + texto(rs.value(i, 6)) + banco);
        if (fatura || baixasNoDia.value(titulo) > 1) {
            const QString cifra = texto(rs.value(i, 12)).isEmpty() ? QStringLiteral("R$") : texto(rs.value(i, 12));
            h.descricao += QStringLiteral(" no valor de ") + cifra + FormataValorRecibo(valor);
        }
        out.push_back(h);
    }
    for (HistoricoPagamento &h : out)
        h.totalValorLiquido = total;
    return out;
}

TextosHistorico MontaHistorico(const QVector<HistoricoPagamento> &historico, const QDate &dataPagamento, LayoutRecibo layout)
{
    TextosHistorico t;
    if (historico.isEmpty())
        return t;
    const HistoricoPagamento &primeiro = historico.first();
    const bool naData = primeiro.dataBaixa.isValid() && primeiro.dataBaixa == dataPagamento;
    if (primeiro.qtdBaixas > 1)
        t.frase = naData ? QStringLiteral("referente ao pagamento final do(s):") : QStringLiteral("referente ao pagamento parcial do(s):");
    else
        t.frase = naData ? QStringLiteral("referente ao pagamento total do(s):") : QStringLiteral("referente ao pagamento parcial do(s):");
    t.valor = primeiro.totalValorLiquido;
    const int limite = layout == LayoutRecibo::C ? 4 : int(historico.size());
    for (int i = 0; i < historico.size() && t.descricoes.size() < limite; ++i)
        t.descricoes << historico[i].descricao;
    if (layout == LayoutRecibo::C) {
        QVariant anterior;
        for (const HistoricoPagamento &h : historico) {
            if (h.observacao.isEmpty() || t.observacoes.size() >= 4)
                continue;
            t.observacoes << h.observacao;
            t.titulosObservacao << (h.sequencialTitulo != anterior ? h.numeroTitulo : QStringLiteral(" "));
            anterior = h.sequencialTitulo;
        }
    }
    return t;
}

namespace {

// The amount an occurrence adds to its title: the complement as the clerk typed it, with the module's
// decimal comma or a decimal point; a complement that is no number adds nothing.
double valorOcorrencia(const QString &complemento)
{
    double v = 0;
    const QString t = complemento.trimmed();
    if (formats::TryStrToFloat(t, v))
        return v;
    bool ok = false;
    v = t.toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

QVector<FormaPagamento> LeFormasPagamento(db::Connection &c, const ParteRecibo &parte)
{
    Params p = daParte(parte);
    const QString daParteSql = QString::fromLatin1(kDaParte);
    // A reversed payment is listed on its own day and movement, and its reversal on the reversal's, taking
    // the amount back, so that the forms add up to what was paid in the end.
    const auto estorno = [&](bool reversao) -> QString {
        return QStringLiteral("SELECT %1, %2 EPT.VALOR_LIQUIDO, TB.DESCRICAO, EM.DESCRICAO, MB.DOCUMENTO, %3 ORIGEM, EPT.ID_ESTORNO_PAGAMENTO_TITULO, "
                              "CAST(NULL AS VARCHAR(30)) "
                              "FROM KORVA_FIN.ESTORNO_PAGAMENTO_TITULO EPT "
                              "JOIN KORVA_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = EPT.ID_ESTORNO_PAGAMENTO "
                              "JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = EPT.SEQUENCIAL_TITULO_PAGAR "
                              "LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = EPT.CODIGO_TIPO_BAIXA "
                              "LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = %4 "
                              "LEFT JOIN KORVA_FIN.ESPECIE_MOVIMENTO EM ON EM.CODIGO_ESPECIE_MOVIMENTO = MB.CODIGO_ESPECIE_MOVIMENTO "
                              "WHERE ")
                   .arg(QLatin1String(reversao ? "EP.DATA" : "EPT.DATA_PAGAMENTO"), QLatin1String(reversao ? "-" : ""),
                        QLatin1String(reversao ? "3" : "2"), QLatin1String(reversao ? "EP.SEQ_MOVIMENTO_ESTORNO" : "EP.SEQ_MOVIMENTO_ESTORNADO"))
               + daParteSql;
    };
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT PT.DATA, PT.VALOR_LIQUIDO, TB.DESCRICAO, EM.DESCRICAO, MB.DOCUMENTO, 0 ORIGEM, PT.ID_PAGAMENTO_TITULO, "
                       "CAST(NULL AS VARCHAR(30)) "
                       "FROM KORVA_FIN.PAGAMENTO_TITULO PT "
                       "JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PT.SEQUENCIAL_TITULO_PAGAR "
                       "LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = PT.CODIGO_TIPO_BAIXA "
                       "LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PT.SEQUENCIAL_MOVIMENTO_BANCARIO "
                       "LEFT JOIN KORVA_FIN.ESPECIE_MOVIMENTO EM ON EM.CODIGO_ESPECIE_MOVIMENTO = MB.CODIGO_ESPECIE_MOVIMENTO "
                       "WHERE ") +
            daParteSql +
            QStringLiteral(" UNION ALL "
                           "SELECT PF.DATA, PF.VALOR, TB.DESCRICAO, CAST(PF.CODIGO_TIPO_BAIXA AS VARCHAR(10)), T.NUMERO_TITULO, 1 ORIGEM, PF.ID_PAGAMENTO_FATURA, "
                           "CAST(NULL AS VARCHAR(30)) "
                           "FROM KORVA_FIN.PAGAMENTO_FATURA PF "
                           "JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PF.SEQUENCIAL_TITULO_PAGAR "
                           "LEFT JOIN KORVA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = PF.CODIGO_TIPO_BAIXA "
                           "WHERE ") +
            daParteSql + QStringLiteral(" UNION ALL ") + estorno(false) + QStringLiteral(" UNION ALL ") + estorno(true) +
            // The occurrences that add their complement to the title.
            QStringLiteral(" UNION ALL "
                           "SELECT HO.DATA, NULL, OP.DESCRICAO, 'OCOR.', '', 4 ORIGEM, HO.ID_HISTORICO_OCORRENCIA, HO.COMPLEMENTO "
                           "FROM KORVA_FIN.HISTORICO_OCORRENCIA HO "
                           "JOIN KORVA_FIN.OCORRENCIA_PAGAR OP ON OP.ID_OCORRENCIA_PAGAR = HO.ID_OCORRENCIA_PAGAR "
                           "JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = HO.SEQUENCIAL_TITULO_PAGAR "
                           "WHERE OP.COMPLEMENTO = 1 AND OP.TIPO_COMPLEMENTO = 'N' AND OP.ATUALIZA_TITULO = 1 AND OP.CAMPO_MODIFICACAO = 'A' AND ") +
            daParteSql + QStringLiteral(" ORDER BY 1, 6, 7"),
        p);
    QVector<FormaPagamento> out;
    for (int i = 0; i < rs.rowCount(); ++i) {
        FormaPagamento f;
        f.data = dia(rs.value(i, 0));
        f.valor = rs.value(i, 5).toInt() == 4 ? valorOcorrencia(texto(rs.value(i, 7))) : numero(rs.value(i, 1));
        f.tipo = QStringLiteral("Tipo: ") + texto(rs.value(i, 2)).leftJustified(30, QLatin1Char(' '));
        const QString documento = QStringLiteral("(") + texto(rs.value(i, 3)) + QStringLiteral(") ") + texto(rs.value(i, 4));
        f.documento = QStringLiteral("Documento: ") + documento.leftJustified(35, QLatin1Char(' '));
        f.textoData = QStringLiteral("Data: ") + f.data.toString(QStringLiteral("dd/MM/yyyy"));
        f.textoValor = QStringLiteral("Valor : ") + FormataValorRecibo(f.valor);
        out.push_back(f);
    }
    return out;
}

double ValorPago(db::Connection &c, const ParteRecibo &parte)
{
    double total = 0;
    for (const FormaPagamento &f : LeFormasPagamento(c, parte))
        total += f.valor;
    return total;
}

QString FraseFechamento(int baixaLiquidada)
{
    return baixaLiquidada != 0 ? QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a receber. ")
                               : QStringLiteral("Por ser verdade, firmo o presente recibo. ");
}

} // namespace korva::payables
