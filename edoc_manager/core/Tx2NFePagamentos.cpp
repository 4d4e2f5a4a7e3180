// The payment parts of the NF-e text (card, the payment type of the invoice, the intermediary).
#include "edoc_manager/core/Tx2NFeInterno.h"

#include "globals/U_Strings.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"

namespace korva::edoc_manager::tx2nfe {

// Payment types 16 to 19 only from the in-force date of note 2020.006 on.
void MontadorTx2NFe::verificarCodigosPagamento(const QString &tpag, const QDate &hoje)
{
    if (!em(tpag, {"16", "17", "18", "19"}))
        return;
    if (m_n.vigencia2020006.isValid() && hoje >= m_n.vigencia2020006.date())
        return;
    const QString mensagem = QString::fromUtf8("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia ") +
                             (m_n.vigencia2020006.isValid() ? m_n.vigencia2020006.toString(QStringLiteral("dd/MM/yyyy")) : QString()) +
                             QStringLiteral(" para o ambiente de ") + m_ctx.descricaoAmbiente + QLatin1Char('.');
    log(mensagem, true);
    throw PagamentoForaDeVigencia(mensagem);
}

void MontadorTx2NFe::escreverPagamentos(QStringList &tx2)
{
    // The intermediary flag as the header wrote it.
    bool intermediador = false;
    int linhaIntermediador = -1;
    for (int k = 0; k < tx2.size(); ++k)
        if (tx2.at(k).startsWith(QStringLiteral("INDINTERMED_B25C="), Qt::CaseInsensitive)) {
            linhaIntermediador = k;
            intermediador = tx2.at(k).mid(17).trimmed() == QLatin1String("1");
            break;
        }
    const QDate hoje = m_n.agora.date();
    const bool saida = m_n.tipo() == 1;
    const bool entrada = m_n.tipo() == 0;
    const QString cnpjIntermediador = m_n.h.v("CNPJ_INTERMEDIADOR_CATEGORIA").toString().trimmed();
    const QString perfil = m_n.h.v("PERFIL_INTERMEDIADOR_CATEGORIA").toString().trimmed();
    const QString fps = m_n.h.t("FORMA_PGTO_SEFAZ");
    const QString total = decimais(m_n.h.n("VALOR_NOTA"), 2);
    const QString credenciadora = fiscal::documentoSemMascara(m_n.h.t("CNPJ_CREDENCIADORA"));

    db::ResultSet cartao;
    if (m_n.h.t("TIPO_ESPECIE_COBRANCA") == QLatin1String("CT"))
        cartao = m_c.query(sql(Sql::Cartao), {{QStringLiteral("SEQUENCIAL_PEDIDO"), m_n.h.ou("SEQUENCIAL_PEDIDO")}});
    auto yb = [&](bool comData) {
        if (intermediador && saida && (!comData || (m_n.vigencia2020006.isValid() && hoje >= m_n.vigencia2020006.date())))
            parte(tx2, "YB",
                  {{QStringLiteral("CNPJ_YB02"), cnpjIntermediador.isEmpty() ? QVariant() : QVariant(cnpjIntermediador)},
                   {QStringLiteral("idCadIntTran_YB03"), perfil.isEmpty() ? QVariant() : QVariant(perfil)},
                   {QStringLiteral("CHAVE"), QStringLiteral("FIXO")}});
    };
    auto ouNulo = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };

    if (!cartao.isEmpty()) {
        const QString tpag = fps.isEmpty() ? QStringLiteral("03") : fps;
        verificarCodigosPagamento(tpag, hoje);
        QVariant cnpjYA05;
        if (m_n.nt2020006v110)
            cnpjYA05 = entrada ? QVariant() : ouNulo(saida && intermediador ? cnpjIntermediador : credenciadora);
        else
            cnpjYA05 = ouNulo(credenciadora);
        QVariant receb;
        if (m_n.nt2023004v111 && !m_n.pessoaFisica()) {
            // The company's registration as it stands in the country of code 5860 (its digits), else its CNPJ
            // of 14 characters.
            const QString documento = m_n.h.t("EMIT_DOCUMENTO");
            const bool pais5860 = m_c.scalar(QStringLiteral("SELECT CODIGO_PAIS_EMPRESA FROM KORVA.CONFIG_KORVA")).toInt() == 5860;
            receb = pais5860 ? globals::SomenteNumeros(documento) : lpad14(fiscal::documentoSemMascara(documento));
        }
        parte(tx2, "YA",
              {{QStringLiteral("TPAG_YA02"), tpag},
               {QStringLiteral("xPag_YA02a"), m_n.nt2020006v120 && tpag == QLatin1String("99") ? m_n.h.ou("DESC_MEIO_PAGAMENTO_SEFAZ") : QVariant()},
               {QStringLiteral("VPAG_YA03"), total},
               {QStringLiteral("TPINTEGRA_YA04A"), entrada ? QVariant() : QVariant(QStringLiteral("1"))},
               {QStringLiteral("CNPJ_YA05"), cnpjYA05},
               {QStringLiteral("TBAND_YA06"), codigoBandeiraCartao(cartao.value(0, QStringLiteral("BANDEIRA")).toString())},
               {QStringLiteral("CAUT_YA07"), ouNulo(cartao.value(0, QStringLiteral("CODIGO_AUTORIZACAO")).toString().trimmed())},
               {QStringLiteral("VTROCO_YA09"), QStringLiteral("0.00")},
               {QStringLiteral("CNPJ_YB02"), intermediador ? ouNulo(cnpjIntermediador) : QVariant()},
               {QStringLiteral("idCadIntTran_YB02"), intermediador ? ouNulo(perfil) : QVariant()},
               {QStringLiteral("CNPJPag_YA03c"), m_n.nt2023004v111 && credenciadora.size() > 11 ? QVariant(lpad14(credenciadora)) : QVariant()},
               {QStringLiteral("UFPag_YA03d"), QVariant()},
               {QStringLiteral("CNPJReceb_YA07a"), receb},
               {QStringLiteral("CHAVE"), QStringLiteral("CARTAO")}});
        yb(true);
        return;
    }

    // Before note 2020.006 the intermediary indicator is not in the layout.
    const bool notaVigente = m_n.vigencia2020006.isValid() && m_n.vigencia2020006 > QDateTime(QDate(2021, 1, 1), QTime(0, 0)) &&
                             m_n.vigencia2020006 <= m_n.agora;
    if (!notaVigente) {
        if (linhaIntermediador > 0)
            tx2.removeAt(linhaIntermediador);
        intermediador = false;
    }
    if (!m_n.v400)
        return; // layout 3.10 carries its payment form in the header
    const int fin = m_n.finalidade();
    QString tpag;
    if (fin == 1) {
        if (entrada)
            tpag = fps.isEmpty() ? QStringLiteral("99") : fps;
        else if (!fps.isEmpty())
            tpag = fps;
        else {
            const QString especie = m_n.h.t("TIPO_ESPECIE_COBRANCA");
            tpag = especie == QLatin1String("AV")   ? QStringLiteral("01")
                   : especie == QLatin1String("CH") ? QStringLiteral("02")
                   : especie == QLatin1String("CA") ? QStringLiteral("05")
                   : especie == QLatin1String("CO") ? QStringLiteral("15")
                                                    : QStringLiteral("99");
        }
    } else
        tpag = fps.isEmpty() ? QStringLiteral("90") : fps;
    verificarCodigosPagamento(tpag, hoje);
    const bool boleto = m_n.nt2023004v111 && tpag == QLatin1String("15");
    const QString agencia = fiscal::documentoSemMascara(m_n.h.t("CNPJ_AGENCIA_TITULO"));
    parte(tx2, "YA",
          {{QStringLiteral("TPAG_YA02"), tpag},
           {QStringLiteral("XPAG_YA02A"), m_n.nt2020006v120 && tpag == QLatin1String("99") ? m_n.h.ou("DESC_MEIO_PAGAMENTO_SEFAZ") : QVariant()},
           {QStringLiteral("VPAG_YA03"), fin == 1 && tpag != QLatin1String("90") ? total : QStringLiteral("0.00")},
           {QStringLiteral("TPINTEGRA_YA04a"),
            !entrada && (em(fps, {"03", "04"}) || intermediador) ? QVariant(QStringLiteral("1")) : QVariant()},
           {QStringLiteral("CNPJ_YA05"), m_n.nt2020006v110 && saida && intermediador ? ouNulo(cnpjIntermediador) : QVariant()},
           {QStringLiteral("CNPJPag_YA03c"), boleto && agencia.size() > 11 ? QVariant(lpad14(agencia)) : QVariant()},
           {QStringLiteral("UFPag_YA03d"), boleto ? m_n.h.ou("UF_AGENCIA_TITULO") : QVariant()},
           {QStringLiteral("CNPJReceb_YA07a"), QVariant()},
           {QStringLiteral("ID_NOTA_FISCAL"), m_id}});
    yb(false);
}

} // namespace korva::edoc_manager::tx2nfe
