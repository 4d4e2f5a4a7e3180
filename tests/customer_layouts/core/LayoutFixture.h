/*
 * Lets a layout run without a database, a printer or a user, and turns what it placed into text
 * that can be compared. A test changes the public fields of the invoice source, points a report
 * object at a file in the kit's temporary directory and runs the layout through roda(). The layout
 * reads its data from the source, which also records marks and numberings, while the kit answers
 * the set-up and the preview through global hooks. ordenadas() then lists the placements of the
 * document. The kit has to live until the last print and the last look at the job file.
 */
#pragma once

#include <map>

#include "customer_layouts/core/CustomerLayouts.h"
#include "customer_layouts/core/LinhaJanela.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Errors.h"
#include "platform/dotmatrix/PageRenderers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace korva::test {

using namespace korva::customer_layouts;

// The invoice of the golden pages: 3 items (two goods, one service), 2 titles, a 2-line observation,
// with a carrier (cleared by semCarrier()).
class FonteMemoria : public FonteNota
{
public:
    // Some amounts agree with each other: the item totals 1005, 375 and 120.5 add up to
    // totalProdutos 1500.50, and the titles of 825.38 and 825.37 add up to valorTotal 1650.75. A
    // test that swaps the items without touching the header gets printed totals that differ from
    // the sum of its items.
    FonteMemoria()
    {
        h.sequencialNotaEntrada = 77;
        h.notaEntrada = 1234;
        h.codigoEmpresa = 1;
        h.codigoCliente = 20;
        h.dataEmissao = QStringLiteral("02/05/2026");
        h.dataEntrada = QStringLiteral("03/05/2026");
        h.dataHoraEntrada = QStringLiteral("03/05/2026 10:20:30");
        h.horaEntrada = QStringLiteral("10:20:30");
        h.totalProdutos = 1500.50;
        h.valorTotal = 1650.75;
        h.frete = 100.25;
        h.observacoes = QStringLiteral("Entrega parcial.\nPedido 77.");
        h.especieVolumes = QStringLiteral("CX");
        h.pesoBruto = 1234.5;
        h.pesoLiquido = 1200;
        h.quantidadeVolumes = 132.5;
        h.razaoSocialFornecedor = QStringLiteral(" 00000042 - FRIGORIFICO EXEMPLO LTDA");
        h.cgcFornecedor = QStringLiteral("12345678000195");
        h.ieFornecedor = QStringLiteral("123456789");
        h.enderecoFornecedor = QStringLiteral("RUA DAS FLORES 100");
        h.bairroFornecedor = QStringLiteral("CENTRO");
        h.cidadeFornecedor = QStringLiteral("CAMPINAS");
        h.cepFornecedor = QStringLiteral("13010-000");
        h.foneFornecedor = QStringLiteral("1933334444");
        h.ufFornecedor = QStringLiteral("SP");
        h.razaoSocialTransportadora = QString::fromUtf8("TRANSPORTES SÃO JOÃO");
        h.cgcTransportadora = QStringLiteral("98765432000110");
        h.ieTransportadora = QStringLiteral("987654");
        h.enderecoTransportadora = QStringLiteral("AV BRASIL 500");
        h.cidadeTransportadora = QStringLiteral("SANTOS");
        h.ufTransportadora = QStringLiteral("SP");
        h.placaCaminhao = QStringLiteral("ABC1D23");
        h.codigoNaturezaOperacao = QStringLiteral("1101");
        h.descricaoNaturezaOperacao = QStringLiteral("COMPRA PARA INDUSTRIALIZACAO");
        h.baseCalculoIcms = 1000;
        h.valorIcms = 120;
        h.valorIpi = 50.5;
        titulosNota = {{QStringLiteral("1234/1"), QStringLiteral("01/06/2026"), 825.38},
                       {QStringLiteral("1234/2"), QStringLiteral("01/07/2026"), 825.37}};
        ItemNota a;
        a.codigoMaterial = QStringLiteral("00101");
        a.nomeMaterial = QStringLiteral("ACEM BOVINO");
        a.tipoMaterial = QStringLiteral("P");
        a.codigoSituacaoTributaria = QStringLiteral("000");
        a.codigoClassificacao = QStringLiteral("02013000");
        a.classificacaoProduto = QStringLiteral("02013000");
        a.unidadeEntrada = QStringLiteral("KG");
        a.quantidadeUnd = 100.5;
        a.valorUnitario = 10;
        a.valorUnitarioItem = 10.5;
        a.valorTotal = 1005;
        a.aliquotaIcms = 12;
        // Starts as a copy, so whatever is not set below, such as type P and unit KG, comes from
        // the first item. The classification is cleared because the copy would otherwise carry
        // 02013000.
        ItemNota b = a;
        b.codigoMaterial = QStringLiteral("00202");
        b.codigoClassificacao.clear();
        b.classificacaoProduto.clear();
        b.detalhes = QStringLiteral("COSTELA ESPECIAL");
        b.nomeMaterial = QStringLiteral("COSTELA");
        b.codigoSituacaoTributaria = QStringLiteral("020");
        b.quantidadeUnd = 30;
        b.valorUnitario = 12.5;
        b.valorUnitarioItem = 12.5;
        b.valorTotal = 375;
        b.aliquotaIcms = 7;
        ItemNota c = a;
        c.codigoMaterial = QStringLiteral("00303");
        c.codigoClassificacao.clear();
        c.classificacaoProduto.clear();
        c.nomeMaterial = QStringLiteral("EMBALAGEM");
        c.tipoMaterial = QStringLiteral("S");
        c.codigoSituacaoTributaria = QStringLiteral("090");
        c.unidadeEntrada = QStringLiteral("UN");
        c.quantidadeUnd = 2;
        c.valorUnitario = 60.25;
        c.valorUnitarioItem = 60.25;
        c.valorTotal = 120.5;
        c.aliquotaIcms = 0;
        itensNota = {a, b, c};
    }

    void semCarrier()
    {
        // A default-built header supplies the texts used when there is no carrier, so they are not
        // written out a second time here.
        const CabecalhoNota vazio;
        h.razaoSocialTransportadora = vazio.razaoSocialTransportadora; // "O Mesmo"
        h.cgcTransportadora.clear();
        h.ieTransportadora.clear();
        h.enderecoTransportadora.clear();
        h.cidadeTransportadora.clear();
        h.ufTransportadora.clear();
        h.placaCaminhao = vazio.placaCaminhao; // "DVS"
        h.tipoFrete = 2;
    }

    // `n` goods (or services) of 10,00 each, named so that they keep their order.
    static std::vector<ItemNota> itensIguais(int n, const char *tipo)
    {
        std::vector<ItemNota> out;
        for (int i = 1; i <= n; ++i) {
            ItemNota it;
            it.codigoMaterial = QString::number(i);
            // Two digits with a leading zero keep text order equal to number order: ITEM 02 comes
            // before ITEM 10, where ITEM 2 would come after it. This holds up to 99 items.
            it.nomeMaterial = QStringLiteral("ITEM %1").arg(i, 2, 10, QLatin1Char('0'));
            it.tipoMaterial = QString::fromLatin1(tipo);
            it.quantidadeUnd = 1;
            it.valorUnitario = it.valorUnitarioItem = it.valorTotal = 10;
            out.push_back(it);
        }
        return out;
    }

    std::optional<CabecalhoNota> cabecalho(double key) override
    {
        if (!existe || key != h.sequencialNotaEntrada)
            return std::nullopt;
        return h;
    }
    std::optional<CabecalhoNota> cabecalhoDoCliente(double key, double codigoCliente, double transportadora) override
    {
        // Noted before the lookup, so a request counts even when no invoice is found.
        pedidosDoCliente.push_back({codigoCliente, transportadora});
        return cabecalho(key);
    }
    std::vector<TituloNota> titulos(double) override { return titulosNota; }
    std::vector<ItemNota> itens(double) override { return itensNota; }
    std::optional<int> imprimeTipoNota(int) override { return tipoNota; }
    double proximoNumero(int) override
    {
        ++consultasProximoNumero;
        return 57;
    }
    void marca(double key) override { marcas.push_back(key); }
    int empresaDaNota(double key) override
    {
        if (falhaEmpresa)
            throw db::DatabaseError(QStringLiteral("ORA-03113: fim de arquivo no canal de comunicação"));
        return FonteNota::empresaDaNota(key);
    }
    double numera(double key, int) override
    {
        numeracoes.push_back(key);
        if (falhaNumeracao)
            throw core::Exception(QStringLiteral("falha na numeração"));
        h.usoInterno = QStringLiteral("I");
        h.notaEntrada = 4521;
        return 4521;
    }

    std::optional<PropriedadeRural> propriedadeRural(double id) override
    {
        const auto f = propriedades.find(id);
        return f == propriedades.end() ? std::nullopt : std::optional<PropriedadeRural>(f->second);
    }

    CabecalhoNota h;
    std::map<double, PropriedadeRural> propriedades; // the cooperative's register
    bool existe = true;
    std::vector<TituloNota> titulosNota;
    std::vector<ItemNota> itensNota;
    std::optional<int> tipoNota = 2;
    int consultasProximoNumero = 0;
    std::vector<double> marcas;
    std::vector<double> numeracoes;
    bool falhaNumeracao = false;
    bool falhaEmpresa = false;
    std::vector<std::pair<double, double>> pedidosDoCliente; // (client, carrier) asked for
};

// The kit's surroundings for one print: the set-up answered as told, the preview printing or not, the
// job written to a file; the dialogs of the module's message service go through a script.
struct KitDeTeste
{
    bool setupAnswer = true;
    bool previewPrints = true;
    int setups = 0;
    int previews = 0;
    // Removed together with the kit, so a new kit starts without a job file and a check for one
    // speaks of prints made under this kit.
    QTemporaryDir dir;

    KitDeTeste()
    {
        dotmatrix::kitHooks().error = {};
        // The hooks are global and hold this object's address, so one kit may be active at a time
        // and it must outlive the prints.
        dotmatrix::kitHooks().setup = [this](dotmatrix::TRDprint &) { ++setups; return setupAnswer; };
        // The job is sent from inside the preview, as a user pressing print there would do. With
        // previewPrints false nothing is sent and the caller is told so.
        dotmatrix::kitHooks().preview = [this](dotmatrix::TRDprint &r, const dotmatrix::Document &) {
            ++previews;
            if (previewPrints)
                r.sendJob();
            return previewPrints;
        };
    }
    // Puts back default hooks rather than those found on entry, so a kit nested inside another
    // would take away the outer one's answers.
    ~KitDeTeste() { dotmatrix::kitHooks() = dotmatrix::KitHooks{}; }

    void prepara(dotmatrix::TRDprint &rd) { rd.ArquivoSaida = dir.filePath(QStringLiteral("job.prn")); }
};

// Runs a layout the way the exports do: the silent abort ends the call quietly.
inline bool roda(void (*rotina)(ContextoImpressao &), dotmatrix::TRDprint &rd, FonteNota &fonte, double key = 77)
{
    ContextoImpressao ctx{nullptr, rd, key, fonte};
    // Other exceptions pass through to the test, which can then expect them or fail on them.
    try {
        rotina(ctx);
    } catch (const core::EAbort &) {
        return false;
    }
    return true;
}

// The placements sorted by page, line and column (as the forms' tables list them).
inline QStringList ordenadas(const dotmatrix::Document &d)
{
    QStringList lines = dotmatrix::renderPlacements(d).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Nine characters hold page, line and column, as in "1 041 006", for pages of one digit. The
    // stable sort leaves texts at the same place in the order they were listed.
    std::stable_sort(lines.begin(), lines.end(), [](const QString &a, const QString &b) { return a.left(9) < b.left(9); });
    return lines;
}

} // namespace korva::test
