#include "edoc_manager/core/SelecaoNFe.h"

#include "edoc_manager/core/DocumentosGerenciador.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace korva::edoc_manager {

namespace {

const QString CR = QStringLiteral("\r");

bool marcada(const LinhaSelecao &l)
{
    return l.sel.trimmed() == QLatin1String("1");
}

// The numbers of the rows `recusada` refuses, joined by "," without blanks, in the selection's order.
QString numerosRecusados(const QList<NFeSelecionada> &selecao, const std::function<bool(const NFeSelecionada &)> &recusada)
{
    QStringList numeros;
    for (const NFeSelecionada &n : selecao)
        if (recusada(n))
            numeros << n.numeroDocumento;
    return numeros.join(QLatin1Char(','));
}

} // namespace

QString mensagemSelecioneNota()
{
    return QString::fromUtf8("Atenção! Selecione uma nota para prosseguir! ");
}

QString mensagemMaximoLote()
{
    return QString::fromUtf8("Atenção! Envio não permitido, selecione no máximo 50 NFe´s");
}

Selecao selecaoDaAba(AbaSelecao aba, const QList<LinhaSelecao> &linhas, int linhaAtual)
{
    Selecao s;
    switch (aba) {
    case AbaSelecao::NFe:
    case AbaSelecao::NFSe:
        if (linhaAtual >= 0 && linhaAtual < linhas.size()) {
            s.notas << linhas[linhaAtual].idNotaFiscal;
            if (aba == AbaSelecao::NFSe)
                s.titulos << linhas[linhaAtual].sequencialTitulo;
        }
        break;
    case AbaSelecao::OrdemCompra:
    case AbaSelecao::Romaneio:
        for (const LinhaSelecao &l : linhas) {
            if (!marcada(l))
                continue;
            s.notas << l.idNotaFiscal;
            if (aba == AbaSelecao::Romaneio && l.reentrega.trimmed() == QLatin1String("Sim"))
                ++s.reentregasSelecionadas;
        }
        break;
    case AbaSelecao::Outra:
        break;
    }
    return s;
}

void gravaSelecao(db::Connection &c, const Selecao &selecao)
{
    GravaSelecao(c, ChaveSelecao, selecao.notas);
    GravaSelecao(c, ChaveTitulosNFSe, selecao.titulos);
}

QString SQLNFeSelecionada()
{
    return QStringLiteral("SELECT N.ID_NOTA_FISCAL, N.SERIE, N.NUMERO_DOCUMENTO, N.SITUACAO, N.CHAVE_ACESSO, N.TIPO_DOCUMENTO, "
                          "COALESCE(N.FORMA_EMISSAO, 1) AS FORMA_EMISSAO, N.CODIGO_EMPRESA, 0 AS CTE_IMPORTADO_TERCEIRO, N.ORIGEM, N.SEQUENCIAL_NOTA, "
                          "N.DATA_EMISSAO, N.VALOR_TOTAL "
                          "FROM KORVA_NFE.NOTA_FISCAL N "
                          "WHERE N.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) "
                          "ORDER BY N.DATA_CRIACAO, N.SERIE, N.NUMERO_DOCUMENTO")
        .arg(ChaveSelecao);
}

QList<NFeSelecionada> leNFeSelecionadas(db::Connection &c)
{
    const db::ResultSet r = c.query(SQLNFeSelecionada());
    QList<NFeSelecionada> lista;
    lista.reserve(r.rowCount());
    for (int i = 0; i < r.rowCount(); ++i) {
        NFeSelecionada n;
        n.idNotaFiscal = r.value(i, 0).toLongLong();
        n.serie = r.value(i, 1).toString();
        n.numeroDocumento = r.value(i, 2).toString();
        n.situacao = r.value(i, 3).toString();
        n.chaveAcesso = r.value(i, 4).toString();
        n.tipoDocumento = r.value(i, 5).toInt();
        n.formaEmissao = r.value(i, 6).toInt();
        n.codigoEmpresa = r.value(i, 7).toDouble();
        lista << n;
    }
    return lista;
}

int contaNFeSelecionadas(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL "
                                   "WHERE ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)")
                        .arg(ChaveSelecao))
        .toInt();
}

std::optional<QString> verificaSelecao(VerificacaoSituacao verificacao, const QList<NFeSelecionada> &selecao)
{
    struct Regra
    {
        const char *prefixo, *sufixo, *vazia;
    };
    const auto regra = [verificacao]() -> Regra {
        switch (verificacao) {
        case VerificacaoSituacao::ExportaXml:
            return {"A(s) nota(s) ",
                    " selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de notas fiscais Autorizadas ou Canceladas! ",
                    "Atenção! Selecione uma nota para prosseguir! "};
        case VerificacaoSituacao::ExportaXMLCTe:
            return {"A(s) CTe(s) ", " selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de CTes Autorizadas ou Canceladas! ",
                    "Atenção! Selecione uma CTe para prosseguir! "};
        case VerificacaoSituacao::ReenviarEmail:
            return {"Para a(s) nota(s) ",
                    " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de notas fiscais Autorizadas ou Canceladas! ",
                    "Atenção! Selecione uma nota para prosseguir! "};
        case VerificacaoSituacao::ReenviarEmailCTe:
            return {"Para a(s) cte(s) ",
                    " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de CTes Autorizadas ou Canceladas! ",
                    "Atenção! Selecione uma CTe para prosseguir! "};
        case VerificacaoSituacao::Autorizada:
            return {"Não é permitido a impressão dos Documentos da(s) nota(s) ",
                    " pois somente é permitido a impressão de Documentos de notas fiscais Autorizadas ou Emitidas em Contingência! ",
                    "Atenção! Selecione uma nota para prosseguir! "};
        case VerificacaoSituacao::CancelamentoCTe:
            break;
        }
        return {"Não é permitido o cancelamento da(s) CTe(s) ", " pois somente é permitido o cancelamento de CTe Autorizadas! ",
                "Atenção! Selecione uma CTe para prosseguir! "};
    }();
    const auto recusada = [verificacao](const NFeSelecionada &n) {
        switch (verificacao) {
        case VerificacaoSituacao::Autorizada:
            // The whole situation text: authorised, or keyed or in processing when issued in contingency.
            return !(n.situacao == QLatin1String("A") ||
                     ((n.situacao == QLatin1String("D") || n.situacao == QLatin1String("P")) && n.formaEmissao != 1));
        case VerificacaoSituacao::CancelamentoCTe:
            return n.situacao != QLatin1String("A");
        default:
            // The first letter.
            return !(n.situacao.startsWith(QLatin1Char('A')) || n.situacao.startsWith(QLatin1Char('C')));
        }
    };
    const QString numeros = numerosRecusados(selecao, recusada);
    if (!numeros.isEmpty())
        return QString::fromUtf8(regra.prefixo) + numeros + QString::fromUtf8(regra.sufixo);
    if (selecao.isEmpty())
        return QString::fromUtf8(regra.vazia);
    return std::nullopt;
}

namespace {

// The rule of a transmission in SCAN contingency, applied only while the mode box can be put on SCAN: the
// box offers no SCAN any longer, and an invoice sent in SCAN would otherwise never be cancelled.
bool recusaScan(int codigoModoAtual, bool modoScanOferecido, int linhasScan)
{
    return modoScanOferecido && codigoModoAtual != 3 && linhasScan > 0;
}

} // namespace

VerificacaoCancelamento verificaSelecaoCancelamento(const QList<NFeSelecionada> &selecao, const ContextoCancelamento &contexto)
{
    VerificacaoCancelamento v;
    QList<NFeSelecionada> contadas;
    int scan = 0;
    for (int i = 0; i < selecao.size(); ++i) {
        const NFeSelecionada &n = selecao[i];
        if (contexto.temOcorrencia && contexto.temOcorrencia(n.idNotaFiscal)) {
            v.avisos << QStringLiteral("Nota fiscal [") + QStringLiteral("%1").arg(n.numeroDocumento.toLongLong(), 8, 10, QLatin1Char('0')) +
                            QStringLiteral("] ") + CR + QString::fromUtf8("contem Ocorrencia de Devolução não podendo ser cancelada!");
            continue;
        }
        if (n.tipoDocumento == 1)
            v.tipoReimpressao = QStringLiteral("1");
        contadas << n;
        v.linhas << i;
        if (n.formaEmissao == 3)
            ++scan;
    }
    const QString numeros = numerosRecusados(contadas, [](const NFeSelecionada &n) { return n.situacao != QLatin1String("A"); });
    if (!numeros.isEmpty())
        v.aviso = QString::fromUtf8("Não é permitido o cancelamento da(s) nota(s) ") + numeros +
                  QString::fromUtf8(" pois somente é permitido o cancelamento de notas fiscais Autorizadas! ");
    else if (contadas.isEmpty())
        v.aviso = mensagemSelecioneNota();
    else if (recusaScan(contexto.codigoModoAtual, contexto.modoScanOferecido, scan))
        v.aviso = QString::fromUtf8("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe NFe selecionada transmitida em "
                                    "Contigência SCAN ");
    else if (contexto.abateFechado)
        v.aviso = QString::fromUtf8("Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de Abate SIGSIF. Caso seja "
                                    "necessário reabra a apuração.!");
    else if (contexto.guiaRecolhimento)
        v.aviso = QString::fromUtf8("Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) possui(em) Guia(s) de "
                                    "Recolhimento de ICMS vinculada(s). Deverá excluir todas as Guia Recolhimento ICMS Antes de prosseguir com o "
                                    "cancelamento.");
    if (v.aviso)
        v.linhas.clear();
    return v;
}

VerificacaoCancelamento verificaSelecaoCancelamentoCTe(const QList<NFeSelecionada> &selecao, int codigoModoAtual, bool modoScanOferecido)
{
    VerificacaoCancelamento v;
    v.aviso = verificaSelecao(VerificacaoSituacao::CancelamentoCTe, selecao);
    if (v.aviso)
        return v;
    const auto scan = std::count_if(selecao.cbegin(), selecao.cend(), [](const NFeSelecionada &n) { return n.formaEmissao == 3; });
    if (recusaScan(codigoModoAtual, modoScanOferecido, int(scan)))
        v.aviso = QString::fromUtf8("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe CTe selecionada transmitida em "
                                    "Contigência SCAN ");
    return v;
}

std::optional<QString> verificaSelecaoObservacoes(const QList<NFeSelecionada> &selecao)
{
    if (selecao.isEmpty())
        return QStringLiteral("Selecione uma nota para prosseguir!");
    const bool foraDeDigitacao = std::any_of(selecao.cbegin(), selecao.cend(), [](const NFeSelecionada &n) { return n.situacao != QLatin1String("D"); });
    const bool cancelada = std::any_of(selecao.cbegin(), selecao.cend(), [](const NFeSelecionada &n) { return n.situacao == QLatin1String("C"); });
    if (foraDeDigitacao && !cancelada)
        return QString::fromUtf8("Somente é permitido alterar observações de notas fiscais em digitaçao!");
    return std::nullopt;
}

std::optional<QString> verificaSelecaoFaturamento(const QList<LinhaFaturamento> &selecao, FamiliaFaturamento familia)
{
    QString bloqueio = QStringLiteral("D");
    for (const LinhaFaturamento &l : selecao)
        if (l.situacao != QLatin1String("D") && !l.faturada && !l.importada && !l.reentrega)
            bloqueio = l.situacao;
    if (selecao.isEmpty()) {
        switch (familia) {
        case FamiliaFaturamento::MDFe:
            return QStringLiteral("Selecione um MDFe para processeguir!");
        case FamiliaFaturamento::CTe:
            return QStringLiteral("Selecione um CTe para prosseguir!");
        case FamiliaFaturamento::NFe:
            return QStringLiteral("Selecione uma nota para prosseguir!");
        }
    }
    if (bloqueio != QLatin1String("D")) {
        switch (familia) {
        case FamiliaFaturamento::MDFe:
            return QString::fromUtf8("Somente é permitido Desfazer o faturamento de MDFe´s em digitaçao!");
        case FamiliaFaturamento::CTe:
            return QString::fromUtf8("Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!");
        case FamiliaFaturamento::NFe:
            return QString::fromUtf8("Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!");
        }
    }
    return std::nullopt;
}

bool notaSaidaFaturada(db::Connection &c, qint64 idNotaFiscal)
{
    try {
        const QVariant v = c.scalar(QStringLiteral("SELECT SEQUENCIAL_PEDIDO_FATURADO FROM KORVA_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :ID"),
                                    db::Params{}.set(QStringLiteral("ID"), idNotaFiscal, db::ParamType::Integer));
        return !v.isNull() && v.toDouble() > 0;
    } catch (const core::Error &) {
        return false;
    }
}

QStringList verificaSelecaoEnvioNFe(db::Connection &c, int quantidadeSelecionada, OperacaoEnvio operacao, const ContextoEnvio &contexto)
{
    QStringList avisos;
    if (quantidadeSelecionada == 0)
        avisos << mensagemSelecioneNota();
    if (operacao == OperacaoEnvio::Envio && quantidadeSelecionada > MaximoNFeLote)
        return avisos << mensagemMaximoLote();
    const bool envio = operacao == OperacaoEnvio::Envio;
    const QVariant fora = c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL N "
                                                  "WHERE N.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = %1 "
                                                  "AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) "
                                                  "AND COALESCE(N.SITUACAO, ' ') <> :SITUACAO%2")
                                       .arg(ChaveSelecao)
                                       // A pending Supplier Pay step: repeated by the resolve, its fiscal situation as it is.
                                       .arg(!envio && contexto.supplierPayPendente ? QStringLiteral(" AND COALESCE(N.SUPPLIER_PAY_PENDENTE, 0) = 0")
                                                                                   : QString()),
                                   db::Params{}.set(QStringLiteral("SITUACAO"), envio ? QStringLiteral("D") : QStringLiteral("P")));
    if (fora.toInt() > 0)
        avisos << (envio ? QString::fromUtf8("Atenção! Somente é permitido enviar NFe em Digitação!") + CR +
                               QString::fromUtf8("Utilize o botão resolver caso tenha NFe em Processamento.")
                         : QString::fromUtf8("Atenção! Somente é permitido resolver NFe em Processamento!") + CR +
                               QString::fromUtf8("Utilize o botão enviar caso tenha NFe em Digitação."));
    if (envio && contexto.codigoModoAtual != 1 && contexto.motivoContingencia.trimmed().isEmpty())
        avisos << QString::fromUtf8("Atenção! Informe o motivo da Contingência para prosseguir! ");
    return avisos;
}

} // namespace korva::edoc_manager
